#pragma once

// A notice centre that makes real notice records and keeps what the bridge hands it: live
// notices, pages with their request ids, unread counts and type moves, in call order.

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "fake_notice_center.h"

namespace svcbridge_test {

struct NoticePage {
    bool events;
    uint32_t reqid;
    std::vector<qel::kx::interface_base*> records;
};

class RecordingNoticeCenter : public fake_notices::notice_center {
public:
    ~RecordingNoticeCenter();

    bool CreateBizNotice(qel::data::IBizNoticeInfo** out) override;
    bool CreateEventNotice(qel::data::IEventNoticeInfo** out) override;
    bool InsertBizNotice(qel::data::IBizNoticeInfo* notice) override;
    bool InsertEventNotice(qel::data::IEventNoticeInfo* notice) override;
    bool InsertBizNotices(qel::kx::ivec_dll* list, uint32_t requestId) override;
    bool InsertEventNotices(qel::kx::ivec_dll* list, uint32_t requestId) override;
    void SetUnreadMsgCount(const wchar_t* typeCode, int32_t count) override;
    bool UpdateGroupCodeOfType(const wchar_t* typeCode, const wchar_t* groupCode) override;
    // "apply-friend" 3, "apply-group" 102; 0 for any other code.
    int32_t EventCodeToStatus(const wchar_t* eventCode) override;

    std::vector<std::wstring> calls();
    std::vector<qel::data::IBizNoticeInfo*> bizNotices();
    std::vector<qel::data::IEventNoticeInfo*> eventNotices();
    std::vector<NoticePage> pages();

private:
    NoticePage keepPage(qel::kx::ivec_dll* list, bool events, uint32_t requestId);

    std::mutex lock_;
    std::vector<std::wstring> calls_;
    std::vector<qel::data::IBizNoticeInfo*> biz_;
    std::vector<qel::data::IEventNoticeInfo*> events_;
    std::vector<NoticePage> pages_;
};

}  // namespace svcbridge_test
