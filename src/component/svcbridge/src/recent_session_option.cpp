/*
 * Carries an option set on a recent session over to the local state. NewRecentSessionUpdate builds
 * the object that describes the change, and ApplyRecentSessionOption makes the change in the
 * recent chat list or the notice center. Both managers are looked up through bridgeState() on each
 * call, and when one is missing the change to it is skipped. ApplyClearAllBadges does the same for
 * the badges of all sessions at once.
 */
#include "svcbridge/recent_session_option.h"

#include <parlo/types/session.h>

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/statebank_wrapper.h"
#include "svcbridge/bridge_state.h"

namespace qel::pub {
namespace {

using parlo::types::RecentSessionOption;

bool isChat(uint32_t sessionType) {
    return sessionType == 1 || sessionType == 2;
}

kx::statebank_wrapper* globalData() {
    return bridgeState().globalData;
}

glb::inotice_center_mgr* noticeCenter() {
    kx::statebank_wrapper* data = globalData();
    return data ? data->notice_center.get() : nullptr;
}

glb::irecent_chat_mgr* recentChats() {
    kx::statebank_wrapper* data = globalData();
    return data ? data->recent_chat_mgr.get() : nullptr;
}

}  // namespace

RecentSessionUpdateImpl* NewRecentSessionUpdate(uint32_t sessionId, uint32_t sessionType, int32_t option,
                                                const wchar_t* site) {
    auto* update = new RecentSessionUpdateImpl;
    update->sessionId = sessionId;
    update->sessionType = static_cast<int32_t>(sessionType);
    update->option = option;
    // Types 1 and 2 need no lookup, so their update succeeds even without a notice center; kind,
    // state and type code stay as constructed.
    if (isChat(sessionType)) return update;
    glb::inotice_center_mgr* notices = noticeCenter();
    kx::istr* code = nullptr;
    const bool known =
        notices && notices->RoleInfoToSessionInfo(sessionId, static_cast<uint16_t>(sessionType), &code,
                                                  &update->infoKind, &update->infoState);
    // The lookup hands out a string that has to be released here. This comes before the test of
    // known, so the string is also released when a failed lookup has set it.
    if (code) {
        update->typeCode->assign(code->c_str());
        code->release();
    }
    if (!known) {
        QEL_LOG_ERROR(L"%ls unknown id and type, roleId=%u, roleType=%u", site, sessionId, sessionType);
        // Nobody else holds the half-filled object yet, so it is released here, and the caller
        // gets null for an id and type that could not be resolved.
        update->release();
        return nullptr;
    }
    return update;
}

void ApplyRecentSessionOption(uint32_t sessionId, uint32_t sessionType, int32_t option) {
    const auto id = static_cast<int32_t>(sessionId);
    const auto type = static_cast<int32_t>(sessionType);
    const auto roleType = static_cast<uint16_t>(sessionType);
    switch (static_cast<RecentSessionOption>(option)) {
        case RecentSessionOption::FixStick:
            if (auto* chats = recentChats()) chats->stick_session(id, type);
            break;
        case RecentSessionOption::UndoFixStick:
            if (auto* chats = recentChats()) chats->unstick_session(id, type);
            break;
        case RecentSessionOption::ClearBadge:
            if (auto* notices = noticeCenter()) notices->SetTypeRead(sessionId, roleType);
            // Sent even without a notice center, so listeners hear of the option although no
            // notice was marked read.
            notify_event(0, kx::events::EVT_RECENT_SESSION_REMOVED, static_cast<intptr_t>(sessionId),
                         static_cast<intptr_t>(sessionType), nullptr);
            break;
        case RecentSessionOption::RemoveContact:
            if (auto* notices = noticeCenter()) notices->DeleteTypeNotices(sessionId, roleType);
            break;
        default:
            break;
    }
}

void ApplyClearAllBadges() {
    notify_event(0, kx::events::EVT_SESSION_CLEAR_ALL_BADGE, 0, 0, nullptr);
    if (auto* notices = noticeCenter()) notices->SetAllRead();
}

}  // namespace qel::pub
