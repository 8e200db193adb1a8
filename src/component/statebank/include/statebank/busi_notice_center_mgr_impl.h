#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "interface/ipemo_op.h"
#include "statebank/manager.h"

namespace statebank {

// The older business-notice centre over recstore's "ibusi_notice_center" (taken at
// construction; without it every operation that needs it answers false or 0). In front of the
// tables it caches what was saved since start-up (icons: the first per type; notices: per type,
// last saved first; children: in saving order) and keeps an unread count per type. Every
// operation runs under the manager's own lock, table reads included.
class busi_notice_center_mgr_impl : public manager<qel::glb::ibusi_notice_center_mgr> {
public:
    busi_notice_center_mgr_impl();
    ~busi_notice_center_mgr_impl() override;

    bool SaveMsgTypeIcon(qel::data::ibusi_notice_msgtype_info* icon) override;
    bool SaveChildNotice(qel::data::ibusi_notice_child_info* child) override;
    bool SaveNotice(qel::data::ibusi_notice_info* notice) override;
    bool GetMsgTypeIcon(const wchar_t* msg_type, qel::data::ibusi_notice_msgtype_info** out) override;
    bool HasMsgTypeIcon(const wchar_t* msg_type) override;
    bool HasPublishedNotice(const wchar_t* msg_type) override;
    bool GetLatestNotices(qel::kx::ivec_dll** out) override;
    bool FindNotice(const wchar_t* msg_type, const wchar_t* notify_id,
                    qel::data::ibusi_notice_info** out) override;
    bool GetNotices(const wchar_t* msg_type, int32_t count, qel::kx::ivec_dll** out) override;
    bool GetNoticesBefore(const wchar_t* msg_type, uint32_t time_low, uint32_t time_high, int32_t count,
                          qel::kx::ivec_dll** out) override;
    bool GetChildNotices(const wchar_t* notify_id, qel::kx::ivec_dll** out) override;
    int32_t GetUnreadCount(const wchar_t* msg_type) override;
    bool SetRead(const wchar_t* msg_type, const wchar_t* notify_id, int32_t read) override;
    bool GetNoticePage(const wchar_t* msg_type, int32_t count, qel::kx::ivec_dll** out) override;
    bool GetNoticePageBefore(const wchar_t* msg_type, uint32_t time_low, uint32_t time_high, int32_t count,
                             qel::kx::ivec_dll** out) override;
    bool SetTypeRead(const wchar_t* msg_type, int32_t read) override;
    bool SetBusiRead(const wchar_t* msg_type, const wchar_t* busi_id, int32_t read) override;
    int32_t CountUnreadByBusi(const wchar_t* msg_type, const wchar_t* busi_id) override;
    int32_t GetTotalUnread() override;

private:
    using notice_queue = std::deque<qel::data::ibusi_notice_info*>;
    // Runs `mark` on every cached notice of the type.
    template <class Mark>
    void for_each_cached(const wchar_t* msg_type, Mark mark);
    // A save: under the lock, `write` stores the record and caches a copy; false without a store.
    template <class Write>
    bool save(Write write);

    qel::data::ibusi_notice_center* dao_ = nullptr;
    std::map<std::wstring, int32_t> unread_;
    std::map<std::wstring, qel::data::ibusi_notice_msgtype_info*> icons_;
    std::map<std::wstring, notice_queue> notices_;
    std::deque<qel::data::ibusi_notice_child_info*> children_;
};

}  // namespace statebank
