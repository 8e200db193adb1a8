// Unread counts of the notification centre: they live in the type shows and in TypeLatestMsg.
#include "interface/event_ids.h"
#include "statebank/notice_center_mgr_impl.h"
#include "statebank/notice_center_support.h"

namespace statebank {

using namespace notice_center;

// Reads and changes the unread counts held in the type shows and passes the changes on to the
// store. Calls that name a role first go through find_type_of_role, a linear search that returns
// the first match in code order or null and needs lock_ held by its caller. Group totals are not
// stored but added up from the shows on each request. The count per business id is the exception:
// it comes from the listed notices and their isRead flags, so it is independent of the counts in
// the shows.
qel::data::IBizTypeInfo* notice_center_mgr_impl::find_type_of_role(uint32_t roleId, uint16_t roleType) const {
    for (auto& [code, type] : m_mapType)
        if (static_cast<uint32_t>(type->roleId) == roleId &&
            static_cast<uint16_t>(type->roleType) == roleType)
            return type;
    return nullptr;
}

void notice_center_mgr_impl::SetUnreadMsgCount(const wchar_t* typeCode, int32_t count) {
    if (is_empty(typeCode)) {
        NOTICE_LOG(
            QEL_BUG | QEL_LM_ERROR,
            L"notice_center_mgr_impl::SetUnreadMsgCount(LPCTSTR typeCode, int count) typeCode is null or "
            L"empty!");
        return;
    }
    std::lock_guard hold(lock_);
    type_show_info_impl* show = find_show(typeCode);
    if (!show) {
        // Without a show there is nowhere to put the count, so it waits here until
        // save_to_type_show creates one. A second call before that replaces the number. No event
        // is posted and the store is not written.
        m_mapPendingUnread[typeCode] = count;
        // The cache text holds notice content: only its length is logged.
        std::wstring cache;
        for (auto& [code, each] : m_mapTypeShow)
            cache += L"[" + code + L"," + text(each->latestContent) + L"]";
        NOTICE_LOG(
            QEL_BUG | QEL_LM_INFO,
            L"notice_center_mgr_impl::SetUnreadMsgCount typeCode=%ls, count=%d, m_mapTypeShow size=%d, "
            L"m_mapTypeShow cache=%d",
            typeCode, count, static_cast<int32_t>(m_mapTypeShow.size()), length_of(cache.c_str()));
        return;
    }
    // Sets the count outright, where save_to_type_show adds to it. The event is the one a new
    // notice of this kind posts, so receivers need no separate case for a changed count.
    show->unreadCount = count;
    const bool isBiz = show->isBiz != 0;
    qel::kx::istr* code = new_text(typeCode);
    post(isBiz ? qel::kx::events::WM_GLB_BIZ_LAST_CONTENT : qel::kx::events::WM_GLB_EVENT_LAST_CONTENT, code,
         reinterpret_cast<intptr_t>(code), nullptr, 0);
    NOTICE_LOG(
        QEL_BUG | QEL_LM_INFO,
        isBiz
            ? L"notice_center_mgr_impl::SetUnreadMsgCount dispatch WM_GLB_BIZ_LAST_CONTENT, typeCode=%ls, "
              L"content=%d, count=%d"
            : L"notice_center_mgr_impl::SetUnreadMsgCount dispatch WM_GLB_EVENT_LAST_CONTENT, typeCode=%ls, "
              L"content=%d, count=%d",
        typeCode, length_of(text(show->latestContent)), show->unreadCount);
    if (m_iDbOp) m_iDbOp->SetLatestUnreadCount(typeCode, count);
}

// Clears the counts of the existing shows and the stored ones in a single call. Counts parked in
// m_mapPendingUnread stay, and no event is posted.
void notice_center_mgr_impl::SetAllRead() {
    std::lock_guard hold(lock_);
    for (auto& [code, show] : m_mapTypeShow) show->unreadCount = 0;
    if (m_iDbOp) m_iDbOp->update_typelatestmsg_unreadcount();
}

void notice_center_mgr_impl::SetTypeRead(uint32_t roleId, uint16_t roleType) {
    std::wstring typeCode;
    {
        std::lock_guard hold(lock_);
        qel::data::IBizTypeInfo* type = find_type_of_role(roleId, roleType);
        if (!type || is_empty(text(type->typeCode))) return;
        // The code is copied while lock_ is held, because the store call below runs after the
        // block has released it and must not read the cached record then.
        typeCode = text(type->typeCode);
        // A type without a show is no error: the stored row is still marked as read below.
        if (type_show_info_impl* show = find_show(typeCode)) show->unreadCount = 0;
    }
    if (m_iDbOp) m_iDbOp->SetLatestRead(typeCode.c_str());
}

void notice_center_mgr_impl::DeleteTypeNotices(uint32_t roleId, uint16_t roleType) {
    std::wstring typeCode;
    {
        std::lock_guard hold(lock_);
        qel::data::IBizTypeInfo* type = find_type_of_role(roleId, roleType);
        if (!type) return;
        typeCode = text(type->typeCode);
        // The map owns its shows, so the pointer is released before the entry goes. The next
        // notice of the type then builds a new show instead of adding to the old count.
        if (const auto found = m_mapTypeShow.find(typeCode); found != m_mapTypeShow.end()) {
            found->second->release();
            m_mapTypeShow.erase(found);
        }
    }
    if (m_iDbOp) m_iDbOp->DeleteLatestInfo(typeCode.c_str());
}

// Adds up the unread counts of a group and returns a copy of its most recent show. The total is
// set to 0 first and is valid even when the result is false, which happens for a null code, a
// group without shows or a failed clone.
bool notice_center_mgr_impl::GetTypeOfGroup(const wchar_t* groupCode, int32_t* unreadTotal,
                                            qel::glb::itype_show_info** out) {
    if (unreadTotal) *unreadTotal = 0;
    if (!groupCode) return false;
    std::lock_guard hold(lock_);
    type_show_info_impl* newest = nullptr;
    for (auto& [code, type] : m_mapType) {
        if (!same(type->bizGroupCode, groupCode)) continue;
        type_show_info_impl* show = find_show(code);
        if (!show) continue;
        if (unreadTotal) *unreadTotal += show->unreadCount;
        // With equal times the later type code wins: shows a and b, both at 10 with counts 2 and
        // 1, give b and a total of 3.
        if (!newest || show->sendTime >= newest->sendTime) newest = show;
    }
    return newest && newest->clone(out);
}

int32_t notice_center_mgr_impl::GetUnreadCountByGroup(const wchar_t* groupCode) {
    if (is_empty(groupCode)) {
        NOTICE_LOG(
            QEL_BUG | QEL_LM_BUG,
            L"notice_center_mgr_impl::GetUnreadCountByGroup(LPCTSTR groupCode) groupCode is null or empty!");
        return 0;
    }
    std::lock_guard hold(lock_);
    int32_t total = 0;
    for (auto& [code, show] : m_mapTypeShow) {
        qel::data::IBizTypeInfo* type = find_type(code);
        // A show whose type is not cached has no known group and is left out of the total.
        if (!type || !same(type->bizGroupCode, groupCode)) continue;
        total += show->unreadCount;
        if (show->unreadCount > 0)
            NOTICE_LOG(
                QEL_BUG | QEL_LM_INFO,
                L"notice_center_mgr_impl::GetUnreadCountByGroup groupCode=%ls, typeCode=%ls, unreadCount=%d",
                groupCode, code.c_str(), show->unreadCount);
    }
    NOTICE_LOG(QEL_BUG | QEL_LM_INFO,
               L"notice_center_mgr_impl::GetUnreadCountByGroup groupCode=%ls, count=%d", groupCode, total);
    return total;
}

int32_t notice_center_mgr_impl::GetUnreadCountByType(const wchar_t* typeCode) {
    if (is_empty(typeCode)) {
        NOTICE_LOG(
            QEL_BUG | QEL_LM_BUG,
            L"notice_center_mgr_impl::GetUnreadCountByType(LPCTSTR typeCode) typeCode is null or empty!");
        return 0;
    }
    std::lock_guard hold(lock_);
    type_show_info_impl* show = find_show(typeCode);
    // An unknown type counts as 0, and so does one whose count is still parked in
    // m_mapPendingUnread.
    return show ? show->unreadCount : 0;
}

int32_t notice_center_mgr_impl::GetUnreadCountByTypeAndBusiId(const wchar_t* typeCode,
                                                              const wchar_t* businessId) {
    if (is_empty(typeCode)) {
        NOTICE_LOG(
            QEL_BUG | QEL_LM_BUG,
            L"notice_center_mgr_impl::GetUnreadCountByTypeAndBusiId(LPCTSTR typeCode, LPCTSTR businessId) "
            L"typeCode is null or empty!");
        return 0;
    }
    if (is_empty(businessId)) {
        NOTICE_LOG(
            QEL_BUG | QEL_LM_BUG,
            L"notice_center_mgr_impl::GetUnreadCountByTypeAndBusiId(LPCTSTR typeCode, LPCTSTR businessId) "
            L"businessId is null or empty!");
        return 0;
    }
    std::lock_guard hold(lock_);
    const auto found = m_mapBizList.find(typeCode);
    if (found == m_mapBizList.end()) {
        NOTICE_LOG(QEL_BUG | QEL_LM_ERROR,
                   L"notice_center_mgr_impl::GetUnreadCountByTypeAndBusiId not found typeCode=%ls", typeCode);
        return 0;
    }
    int32_t count = 0;
    // The condition adds 1 or 0. Of three notices with business ids A, A and B, where the first A
    // is read, asking for A gives 1.
    for (auto* notice : found->second) count += same(notice->businessId, businessId) && notice->isRead == 0;
    return count;
}

}  // namespace statebank
