#include "recording_notice_center.h"

#include "recstore/notice_records.h"

namespace svcbridge_test {

RecordingNoticeCenter::~RecordingNoticeCenter() {
    for (auto* notice : biz_) notice->release();
    for (auto* notice : events_) notice->release();
    for (auto& page : pages_)
        for (auto* record : page.records) record->release();
}

bool RecordingNoticeCenter::CreateBizNotice(qel::data::IBizNoticeInfo** out) {
    *out = new qel::data::BizNoticeImpl;
    return true;
}

bool RecordingNoticeCenter::CreateEventNotice(qel::data::IEventNoticeInfo** out) {
    *out = new qel::data::EventNoticeImpl;
    return true;
}

bool RecordingNoticeCenter::InsertBizNotice(qel::data::IBizNoticeInfo* notice) {
    std::lock_guard hold(lock_);
    calls_.push_back(L"InsertBizNotice");
    biz_.push_back(notice);
    return true;
}

bool RecordingNoticeCenter::InsertEventNotice(qel::data::IEventNoticeInfo* notice) {
    std::lock_guard hold(lock_);
    calls_.push_back(L"InsertEventNotice");
    events_.push_back(notice);
    return true;
}

NoticePage RecordingNoticeCenter::keepPage(qel::kx::ivec_dll* list, bool events, uint32_t requestId) {
    NoticePage page{events, requestId, {}};
    // The container stays the bridge's: keep a reference of each record.
    for (list->move_first(); !list->is_end(); list->move_next()) {
        list->get()->add_ref();
        page.records.push_back(list->get());
    }
    return page;
}

bool RecordingNoticeCenter::InsertBizNotices(qel::kx::ivec_dll* list, uint32_t requestId) {
    std::lock_guard hold(lock_);
    calls_.push_back(L"InsertBizNotices");
    pages_.push_back(keepPage(list, false, requestId));
    return true;
}

bool RecordingNoticeCenter::InsertEventNotices(qel::kx::ivec_dll* list, uint32_t requestId) {
    std::lock_guard hold(lock_);
    calls_.push_back(L"InsertEventNotices");
    pages_.push_back(keepPage(list, true, requestId));
    return true;
}

void RecordingNoticeCenter::SetUnreadMsgCount(const wchar_t* typeCode, int32_t count) {
    std::lock_guard hold(lock_);
    calls_.push_back(L"SetUnreadMsgCount " + std::wstring(typeCode) + L" " + std::to_wstring(count));
}

bool RecordingNoticeCenter::UpdateGroupCodeOfType(const wchar_t* typeCode, const wchar_t* groupCode) {
    std::lock_guard hold(lock_);
    calls_.push_back(L"UpdateGroupCodeOfType " + std::wstring(typeCode) + L" " + groupCode);
    return true;
}

int32_t RecordingNoticeCenter::EventCodeToStatus(const wchar_t* eventCode) {
    const std::wstring code = eventCode;
    return code == L"apply-friend" ? 3 : code == L"apply-group" ? 102 : 0;
}

std::vector<std::wstring> RecordingNoticeCenter::calls() {
    std::lock_guard hold(lock_);
    return calls_;
}

std::vector<qel::data::IBizNoticeInfo*> RecordingNoticeCenter::bizNotices() {
    std::lock_guard hold(lock_);
    return biz_;
}

std::vector<qel::data::IEventNoticeInfo*> RecordingNoticeCenter::eventNotices() {
    std::lock_guard hold(lock_);
    return events_;
}

std::vector<NoticePage> RecordingNoticeCenter::pages() {
    std::lock_guard hold(lock_);
    return pages_;
}

}  // namespace svcbridge_test
