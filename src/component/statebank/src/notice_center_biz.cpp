// Business notices and the type shows of the notification centre: the per-type summary that
// follows the newest notice, its TypeLatestMsg row and its load at start-up.
#include "interface/container_impl.h"
#include "interface/event_ids.h"
#include "interface/pub/iim_im.h"
#include "interface/pub_session.h"
#include "statebank/notice_center_mgr_impl.h"
#include "statebank/notice_center_support.h"

namespace statebank {

using namespace notice_center;

namespace {

// Takes business notices in, keeps them per type and folds them into type shows, which carry the
// latest text, its time and an unread count. InsertBizNotice passes a notice to handleBizNotice or
// parks it in m_mapWaitBiz; from there saveBizNotice2TypeShow leads to save_to_type_show, which
// event notices reach through saveEventNotice2TypeShow. That shared step updates m_mapTypeShow,
// posts an event and has saveToLatestInfo write the row that loadTypeShow reads back. The maps are
// guarded by lock_, which nested calls take again on the same thread, so it has to be re-entrant.
constexpr uint64_t kFromNewest = ~uint64_t{0};
constexpr uint8_t kStartPage = 40;
constexpr int32_t kClearBadge = 3;

}  // namespace

// Takes over the caller's reference to a non-null notice: the type's list or the wait map keeps
// the pointer without an add_ref. True therefore means accepted, not yet listed; only a null
// notice gives false.
bool notice_center_mgr_impl::InsertBizNotice(qel::data::IBizNoticeInfo* notice) {
    if (!notice) {
        NOTICE_LOG(
            QEL_BUG | QEL_LM_BUG,
            L"notice_center_mgr_impl::InsertBizNotice(qel::data::IBizNoticeInfo* pInfo) pInfo is null!");
        return false;
    }
    std::lock_guard hold(lock_);
    if (checkVersion(text(notice->bizTypeCode), text(notice->templateCode), text(notice->version), true,
                     false)) {
        handleBizNotice(notice);
        return true;
    }
    NOTICE_LOG(QEL_BUG | QEL_LM_INFO,
               L"notice_center_mgr_impl::InsertBizNotice() checkVersion failed!wait!msgId=%ls,typeCode=%ls,"
               L"templateCode=%ls,version=%ls",
               text(notice->msgId), text(notice->bizTypeCode), text(notice->templateCode),
               text(notice->version));
    // emplace leaves an existing entry alone, so a second notice with a msgId that is already
    // waiting finds no keeper and its reference is released here. The first one stays in the map,
    // and the result is still true.
    if (!m_mapWaitBiz.emplace(text(notice->msgId), notice).second) notice->release();
    return true;
}

bool notice_center_mgr_impl::handleBizNotice(qel::data::IBizNoticeInfo* notice) {
    if (!notice) {
        NOTICE_LOG(
            QEL_BUG | QEL_LM_BUG,
            L"notice_center_mgr_impl::handleBizNotice(qel::data::IBizNoticeInfo* pInfo) pInfo is null!");
        return false;
    }
    NOTICE_LOG(QEL_BUG | QEL_LM_INFO,
               L"notice_center_mgr_impl::handleBizNotice(qel::data::IBizNoticeInfo* pInfo) msgId = %ls!",
               text(notice->msgId));
    std::lock_guard hold(lock_);
    // The index operator makes an empty list for the first notice of a type, so no separate set-up
    // is needed.
    biz_list& list = m_mapBizList[text(notice->bizTypeCode)];
    list.push_back(notice);
    // Newest first: with times 30 and 10 in the list, a notice of 20 ends up between them. Sorting
    // on every insert means notices may arrive in any order.
    list.sort([](const auto* left, const auto* right) { return left->sendTime > right->sendTime; });
    // Runs before the event is posted, so whoever handles the event finds the type show already
    // brought up to date.
    saveBizNotice2TypeShow(notice);
    // The record's flag byte after sendTime is the notice's notify flag.
    if (notice->loadedFlag) {
        // The list keeps the reference that came in with the notice, so the event needs one of its
        // own. The same pointer travels as the object and as the integer parameter.
        notice->add_ref();
        post(qel::kx::events::EVT_BIZ_NOTICE, notice, reinterpret_cast<intptr_t>(notice), nullptr, 0);
    }
    return true;
}

void notice_center_mgr_impl::saveEventNotice2TypeShow(qel::data::IEventNoticeInfo* notice) {
    if (!notice) {
        NOTICE_LOG(QEL_BUG | QEL_LM_BUG, L" notice_center_mgr_impl::saveEventNotice2TypeShow pInfo is null!");
        return;
    }
    const wchar_t* typeCode = text(notice->bizTypeCode);
    // Just these three codes change m_state; with any other code it keeps the value of an earlier
    // notice.
    if (std::wcscmp(typeCode, L"friend") == 0)
        m_state = 0;
    else if (std::wcscmp(typeCode, L"group") == 0)
        m_state = 1;
    else if (std::wcscmp(typeCode, L"enter") == 0)
        m_state = 2;
    // The record's field after status is the notice's origin.
    save_to_type_show(typeCode, text(notice->content), notice->sendTime, notice->recvMode, false);
}

// Business notices show their subject as the latest text, where event notices show their content.
// Nothing here takes lock_; handleBizNotice already holds it.
void notice_center_mgr_impl::saveBizNotice2TypeShow(qel::data::IBizNoticeInfo* notice) {
    if (!notice) {
        NOTICE_LOG(QEL_BUG | QEL_LM_BUG, L" notice_center_mgr_impl::saveBizNotice2TypeShow pInfo is null!");
        return;
    }
    // The record's field after noticeType is the notice's origin.
    save_to_type_show(text(notice->bizTypeCode), text(notice->subject), notice->sendTime, notice->recvMode,
                      true);
}

// Gives a type its first show or brings the existing one up to date. The caller must hold lock_,
// because the maps are read and changed here without taking it. An origin of 0 adds one to the
// unread count, any other value adds nothing. isBiz is stored only when the show is created; after
// that it just picks the event and the log line.
void notice_center_mgr_impl::save_to_type_show(const std::wstring& typeCode, const wchar_t* shown,
                                               int64_t sendTime, int32_t origin, bool isBiz) {
    qel::data::IBizTypeInfo* type = find_type(typeCode);
    type_show_info_impl* show = find_show(typeCode);
    if (!show) {
        show = new type_show_info_impl;
        // SetUnreadMsgCount parks a count here when the type has no show yet. The new show starts
        // from it and the entry is dropped, so it is used once: a parked 3 and a first notice with
        // origin 0 give 4.
        if (const auto pending = m_mapPendingUnread.find(typeCode); pending != m_mapPendingUnread.end()) {
            show->unreadCount = pending->second;
            m_mapPendingUnread.erase(pending);
        }
        assign(show->typeCode, typeCode.c_str());
        assign(show->latestContent, shown);
        show->sendTime = sendTime;
        show->isBiz = isBiz ? 1 : 0;
        // A type that is not cached yet leaves the name empty; rename_type_show fills it in when
        // the type is inserted.
        assign(show->typeName, type ? text(type->typeName) : L"");
        if (origin == 0) ++show->unreadCount;
        m_mapTypeShow.emplace(typeCode, show);
    } else {
        if (origin == 0) ++show->unreadCount;
        // The count above is raised for late notices too, but text, name and time belong to the
        // newest one. With a stored time of 50, a notice of 40 or 50 ends here and one of 51 goes
        // on.
        if (sendTime <= show->sendTime) return;
        assign(show->typeName, type ? text(type->typeName) : L"");
        assign(show->latestContent, shown);
        show->sendTime = sendTime;
    }
    qel::kx::istr* code = new_text(typeCode.c_str());
    post(isBiz ? qel::kx::events::WM_GLB_BIZ_LAST_CONTENT : qel::kx::events::WM_GLB_EVENT_LAST_CONTENT, code,
         reinterpret_cast<intptr_t>(code), nullptr, 0);
    // Comes after the show has its final values, since the row is copied from the show and not
    // from the notice.
    saveToLatestInfo(show);
    NOTICE_LOG(QEL_BUG | QEL_LM_INFO,
               isBiz
                   ? L"notice_center_mgr_impl::saveBizNotice2TypeShow dispatch WM_GLB_BIZ_LAST_CONTENT, "
                     L"typeCode=%ls, content=%d, count=%d"
                   : L"notice_center_mgr_impl::saveEventNotice2TypeShow dispatch WM_GLB_EVENT_LAST_CONTENT, "
                     L"typeCode=%ls, content=%d, count=%d",
               typeCode.c_str(), length_of(text(show->latestContent)), show->unreadCount);
}

// Copies the show into a fresh row record and hands that to the store. A missing store or a failed
// insert is only logged: the show in memory stays valid and the caller is not told.
void notice_center_mgr_impl::saveToLatestInfo(qel::glb::itype_show_info* show) {
    if (!show) {
        NOTICE_LOG(QEL_BUG | QEL_LM_ERROR, L"notice_center_mgr_impl::saveToLatestInfo pTypeShow is null!");
        return;
    }
    if (!m_iDbOp) {
        NOTICE_LOG(QEL_BUG | QEL_LM_ERROR, L"notice_center_mgr_impl::saveToLatestInfo() m_iDbOp is null!");
        return;
    }
    qel::data::ITypeLatestInfo* row = nullptr;
    m_iDbOp->create_TypeLatestInfo(&row);
    if (!row) return;
    qel::kx::iface_holder<qel::data::ITypeLatestInfo> held(row);
    assign(row->typeCode, text(show->typeCode));
    assign(row->latestContent, text(show->latestContent));
    // The row keeps the opposite flag: a business show (isBiz 1) is stored as isAuth 0, an event
    // show as 1. loadTypeShow turns it round again, so both places must change together.
    row->isAuth = show->isBiz == 0 ? 1 : 0;
    row->sendTime = show->sendTime;
    row->unreadCount = show->unreadCount;
    if (!m_iDbOp->InsertLatestInfo(row))
        NOTICE_LOG(QEL_BUG | QEL_LM_ERROR,
                   L"notice_center_mgr_impl::saveToLatestInfo() InsertLatestInfo failed!");
}

// Rebuilds the shows from the stored rows at start-up. The types must be cached first, because
// name and role come from find_type. A missing store, a failed read or a missing IImIm ends the
// load before any show is touched; a null row is merely skipped.
bool notice_center_mgr_impl::loadTypeShow() {
    log_tracer trace(L"qel::glb::notice_center_mgr_impl::loadTypeShow");
    std::lock_guard hold(lock_);
    if (!m_iDbOp) {
        NOTICE_LOG(QEL_BUG | QEL_LM_ERROR, L"notice_center_mgr_impl::loadTypeShow() m_iDbOp is null!");
        return false;
    }
    qel::kx::ivec_dll* rows = nullptr;
    if (!m_iDbOp->get_typelatestmsg(&rows) || !rows) {
        NOTICE_LOG(QEL_BUG | QEL_LM_ERROR, L"notice_center_mgr_impl::loadTypeShow() ReadLatestInfos failed!");
        return false;
    }
    qel::kx::iface_holder<qel::kx::ivec_dll> heldRows(rows);
    qel::kx::iface_holder<qel::pub::IImIm> im(bridge_facade<qel::pub::IImIm>());
    if (!im) {
        NOTICE_LOG(QEL_BUG | QEL_LM_ERROR, L"query_interface_ex idll.svcbridge.dll by IImIm failed!!!");
        return false;
    }
    for (rows->move_first(); !rows->is_end(); rows->move_next()) {
        auto* row = static_cast<qel::data::ITypeLatestInfo*>(rows->get());
        if (!row) {
            NOTICE_LOG(QEL_BUG | QEL_LM_ERROR,
                       L"notice_center_mgr_impl::loadTypeShow() pDataTypeLatest is null!");
            continue;
        }
        const std::wstring typeCode = text(row->typeCode);
        auto* show = new type_show_info_impl;
        assign(show->typeCode, typeCode.c_str());
        assign(show->latestContent, text(row->latestContent));
        show->sendTime = row->sendTime;
        show->unreadCount = row->unreadCount;
        show->isBiz = row->isAuth == 0 ? 1 : 0;
        // A known type also has a page of its messages requested, beginning at the largest
        // possible 64-bit position. The returned request number becomes the key to the type code,
        // so the type can be found from the request alone.
        if (qel::data::IBizTypeInfo* type = find_type(typeCode)) {
            assign(show->typeName, text(type->typeName));
            const uint32_t request = im->GetMessageRecord(static_cast<uint32_t>(type->roleId),
                                                          static_cast<uint16_t>(type->roleType), kFromNewest,
                                                          kStartPage, true, true, false, false);
            m_mapSessionType[request] = typeCode;
        } else {
            // Without a cached type the code stands in for the name until InsertType or
            // InsertTypes renames the show, and no messages are requested.
            assign(show->typeName, typeCode.c_str());
        }
        // Indexing a new key yields a null pointer, hence the check. An older show under the same
        // code is released before it is replaced, so loading twice leaves one show per type.
        type_show_info_impl*& slot = m_mapTypeShow[typeCode];
        if (slot) slot->release();
        slot = show;
    }
    return true;
}

// Finds a notice by a linear search through the list of its type. Missing arguments are logged but
// do not return early, so they end in the same fallback as an unknown id.
bool notice_center_mgr_impl::GetBizNotice(const wchar_t* typeCode, const wchar_t* msgId,
                                          qel::data::IBizNoticeInfo** out) {
    const bool typeGiven = !is_empty(typeCode);
    const bool idGiven = !is_empty(msgId);
    if (!typeGiven)
        NOTICE_LOG(QEL_BUG | QEL_LM_BUG, L" notice_center_mgr_impl::GetBizNotice typeCode is null or empty!");
    if (!idGiven)
        NOTICE_LOG(QEL_BUG | QEL_LM_BUG, L" notice_center_mgr_impl::GetBizNotice msgId is null or empty!");
    std::lock_guard hold(lock_);
    if (typeGiven && idGiven && out) {
        if (const auto list = m_mapBizList.find(typeCode); list != m_mapBizList.end())
            for (auto* notice : list->second)
                if (same(notice->msgId, msgId)) {
                    // The caller gets the cached notice itself, not a copy, with a reference of
                    // its own to release.
                    notice->add_ref();
                    *out = notice;
                    return true;
                }
    }
    // On a miss the out argument is left to CreateBizNotice, so the return value, not the pointer,
    // tells whether a notice was found.
    CreateBizNotice(out);
    return false;
}

// Passes the role of the type to the session service with kClearBadge. The unread count in the
// type show is not changed here; SetTypeRead and SetUnreadMsgCount do that.
bool notice_center_mgr_impl::SetNoticeRead(const wchar_t* typeCode) {
    if (is_empty(typeCode)) {
        NOTICE_LOG(QEL_BUG | QEL_LM_ERROR,
                   L"notice_center_mgr_impl::SetNoticeRead(LPCTSTR typeCode) typeCode is null or empty");
        return false;
    }
    std::lock_guard hold(lock_);
    qel::data::IBizTypeInfo* type = find_type(typeCode);
    if (!type) return false;
    qel::kx::iface_holder<qel::pub::IPubSession> session(bridge_facade<qel::pub::IPubSession>());
    if (!session) {
        NOTICE_LOG(
            QEL_BUG | QEL_LM_ERROR,
            L"notice_center_mgr_impl::SetNoticeRead query_interface_ex idll.svcbridge.dll by IPubSession "
            L"failed!!!");
        return false;
    }
    session->RecentSessionMaintain(static_cast<uint32_t>(type->roleId), static_cast<uint16_t>(type->roleType),
                                   kClearBadge);
    return true;
}

// Maps a role to a group or type code, a level (1 group, 2 type) and a session type (3 business
// show, 4 otherwise). Groups are tried first and win over a type with the same role. Outputs are
// filled in step by step, so a false result can still come with a code and a level.
bool notice_center_mgr_impl::RoleInfoToSessionInfo(uint32_t roleId, uint16_t roleType, qel::kx::istr** code,
                                                   int32_t* level, int32_t* sessionType) {
    // A caller that passes code gets a text in every case, empty when no role matches, and owns
    // it. Without code the text is released at once, and the null pointer makes the later assigns
    // skip.
    qel::kx::istr* found = new_text(L"");
    if (code)
        *code = found;
    else
        found->release(), found = nullptr;
    std::lock_guard hold(lock_);
    auto set_level = [level](int32_t value) {
        if (level) *level = value;
    };
    auto set_session = [sessionType](int32_t value) {
        if (sessionType) *sessionType = value;
    };
    for (auto& [groupCode, group] : m_mapGroup) {
        if (static_cast<uint32_t>(group->roleId) != roleId ||
            static_cast<uint16_t>(group->roleType) != roleType)
            continue;
        if (found) found->assign(groupCode.c_str());
        set_level(1);
        // The first type of the group, in code order, that has a show decides. If type a has none
        // and type b has a business show, the session type is set to 4, then to 3, and the result
        // is true.
        for (auto& [typeCode, type] : m_mapType) {
            if (!same(type->bizGroupCode, groupCode.c_str())) continue;
            set_session(4);
            if (type_show_info_impl* show = find_show(typeCode)) {
                if (show->isBiz != 0) set_session(3);
                return true;
            }
        }
        NOTICE_LOG(
            QEL_BUG | QEL_LM_INFO,
            L"notice_center_mgr_impl::RoleInfoToSessionInfo getTypeType failed, roleId=%u, roleType=%u!",
            roleId, static_cast<uint32_t>(roleType));
        return false;
    }
    qel::data::IBizTypeInfo* type = find_type_of_role(roleId, roleType);
    if (!type) {
        NOTICE_LOG(QEL_BUG | QEL_LM_INFO,
                   L"notice_center_mgr_impl::RoleInfoToSessionInfo failed, roleId=%u, roleType=%u!", roleId,
                   static_cast<uint32_t>(roleType));
        return false;
    }
    const std::wstring typeCode = text(type->typeCode);
    if (found) found->assign(typeCode.c_str());
    set_level(2);
    // 4 is written before the show is looked up, so it also stands when there is no show and the
    // result is false.
    set_session(4);
    type_show_info_impl* show = find_show(typeCode);
    if (!show) {
        NOTICE_LOG(
            QEL_BUG | QEL_LM_INFO,
            L"notice_center_mgr_impl::RoleInfoToSessionInfo getTypeType failed,typeCode=%ls, roleId=%u, "
            L"roleType=%u!",
            typeCode.c_str(), roleId, static_cast<uint32_t>(roleType));
        return false;
    }
    if (show->isBiz != 0) set_session(3);
    return true;
}

}  // namespace statebank
