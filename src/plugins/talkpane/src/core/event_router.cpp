/*
 * Lists the events the plug-in subscribes to and routes what arrives. on_event hands some events
 * to a dedicated target, forwards others to the UI event center, and does both for a few; the
 * payload is released at the end in either case. Recent-session updates take a separate path that
 * can clear unread counts. The subscriptions are made from the two id lists, so a new case in the
 * switch also needs an entry in one of them.
 */
#include "talkpane/event_router.h"

#include <uilib/event_center.h>

#include "interface/containers.h"
#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/pub/chat_message.h"
#include "interface/pub/chat_send_result.h"
#include "interface/pub/recent_session_results.h"
#include "interface/talkpane_interface.h"
#include "talkpane/chat_msg_manager.h"
#include "talkpane/util.h"

namespace qel::talkpane {

namespace ev = kx::events;

const std::vector<int32_t>& broadcast_event_ids() {
    // The static vector is built once and keeps its address, which dll_object relies on when it
    // registers a pointer to the ids.
    static const std::vector<int32_t> ids = {
        ev::EVT_GROUP_AVATAR_CHANGED,
        ev::EVT_MY_FACE_CHANGED,
        ev::EVT_USER_FACE_CHANGED,
        ev::EVT_CONTACT_INFO_CHANGED,
        ev::EVT_USER_INFO_CHANGED,
        ev::EVT_CAPTURE_SCREEN_BEGIN,
        ev::EVT_CAPTURE_SCREEN_END,
        ev::EVT_DOWNLOAD_FACE,
        ev::EVT_FRIEND_ADDED,
        ev::EVT_FRIEND_REMOVED,
        ev::EVT_GROUP_REMOVED,
        ev::EVT_GROUP_MEMBER_REMOVED,
        ev::EVT_GROUP_MEMBER_ADDED,
        ev::EVT_GROUP_MEMBER_IDENTITY_CHANGED,
        ev::EVT_GROUP_MANAGER_CANCELED,
        ev::EVT_GROUP_INFO_CHANGED,
        ev::EVT_ENT_REMOVED,
        ev::EVT_MASTER_ENT_CHANGED,
        ev::EVT_DATE_CHANGED,
        ev::EVT_RECEIVED_FILE_STORED,
    };
    return ids;
}

const std::vector<int32_t>& service_event_ids() {
    // The last two are awaited by the frames and toolbars: a member-list fetch that fails and a
    // whole-group mute must reach them, or their commands wait for ever.
    static const std::vector<int32_t> ids = {
        ev::WM_GLB_IM2UI_IM_DISCNNT,
        ev::WM_GLB_IM2UI_IM_REG_RET,
        ev::EVT_RECV_MESSAGE,
        ev::EVT_MESSAGE_RECALLED,
        ev::EVT_GET_ROAMING_MESSAGE_SUCCESS,
        ev::EVT_GET_ROAMING_MESSAGE_FAILED,
        ev::EVT_SEND_MESSAGE_SUCCESS,
        ev::EVT_SEND_MESSAGE_FAILED,
        ev::WM_GLB_SVCBRIDGE_SESSION_LIST_UPDATE_SUCCESS,
        ev::EVT_USER_STATUS_UPDATE,
        ev::EVT_RECALL_MESSAGE_RESULT,
        ev::WM_GLB_SVCBRIDGE_GET_ENT_INFO_SUCCESS,
        ev::EVT_GET_ENT_USER_INFO_RESULT,
        ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS,
        ev::EVT_RECENT_SESSION_UPDATE,
        ev::EVT_RECENT_SESSION_REMOVED,
        ev::EVT_SESSION_CLEAR_ALL_BADGE,
        ev::EVT_SEARCH_ROAMING_MESSAGE_SUCCESS,
        ev::EVT_SEARCH_ROAMING_MESSAGE_FAILED,
        ev::EVT_GET_ROAMING_CONTEXT_SUCCESS,
        ev::EVT_GET_ROAMING_CONTEXT_FAILED,
        ev::EVT_GET_MESSAGE_RECORD_SUCCESS,
        ev::EVT_GET_MESSAGE_RECORD_FAILED,
        ev::EVT_SEARCH_MESSAGE_SUCCESS,
        ev::EVT_GET_EVENT_TEMPLATE_SUCCESS,
        ev::EVT_GET_EVENT_TEMPLATES_SUCCESS,
        ev::EVT_INVITE_USERS_JOIN_GROUP_RESULT,
        ev::EVT_GROUP_MEMBER_FORBID_CHANGED,
        ev::EVT_GET_GROUP_CONVERSATION_PERMISSION_RESULT,
        ev::EVT_GET_USER_TALK_STATUS_GROUP_RESULT,
        ev::EVT_GET_GROUP_MEMBER_SUCCESS,
        ev::EVT_GET_USER_GROUPS_SUCCESS,
        ev::EVT_GET_EXTEND_DATA_SUCCESS,
        ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED,
        ev::EVT_GROUP_ALL_FORBID_TALK_CHANGED,
    };
    return ids;
}

namespace {

// A target is optional: an empty one is skipped, though the event still counts as handled and is
// not forwarded on that account.
template <class Target, class... Args>
void call(const Target& target, Args... args) {
    if (target) target(args...);
}

}  // namespace

int32_t event_router::on_event(int32_t event_id, intptr_t wparam, intptr_t lparam, kx::event_param* param) {
    // Stays false for events that end with their target, such as EVT_RECV_MESSAGE; these do not
    // reach the event center.
    bool forward = false;
    switch (event_id) {
        case ev::EVT_DOWNLOAD_FACE:
            call(targets_.download_face, wparam, lparam);
            break;
        case ev::EVT_SEND_MESSAGE_SUCCESS:
            call(targets_.send_succeeded,
                 kx::payload_object<pub::ChatSendSuccessImpl, pub::IChatSendSuccess>(param));
            break;
        case ev::EVT_SEND_MESSAGE_FAILED:
            call(targets_.send_failed, kx::payload_object<pub::ChatSendFailedImpl, pub::IChatSendFailed>(param));
            break;
        case ev::EVT_RECV_MESSAGE:
            call(targets_.message_received, pub::received_message(param));
            break;
        case ev::WM_GLB_SVCBRIDGE_SESSION_LIST_UPDATE_SUCCESS:
            call(targets_.session_list_updated, event_id, wparam);
            break;
        case ev::EVT_RECENT_SESSION_UPDATE:
            // This event carries its object in wparam, not in param.
            on_recent_session_update(reinterpret_cast<pub::IRecentSessionUpdate*>(wparam));
            break;
        case ev::EVT_SESSION_CLEAR_ALL_BADGE:
            // Runs before the forward, so listeners that ask the manager find the clearing done.
            chat_msg_manager::instance().clear_at_msgs();
            forward = true;
            break;
        case ev::EVT_RECALL_MESSAGE_RESULT:
            call(targets_.recall_result, lparam);
            break;
        case ev::EVT_GET_EVENT_TEMPLATES_SUCCESS:
            // This event carries a list in lparam, the single-template event below a string in
            // wparam. A list of three codes makes three calls to event_template_loaded and one
            // forward.
            if (auto* codes = reinterpret_cast<kx::ivec_str*>(lparam)) {
                for (codes->move_first(); !codes->is_end(); codes->move_next()) {
                    // Building a std::wstring from a null pointer is undefined, hence the empty
                    // string.
                    const wchar_t* code = codes->get();
                    call(targets_.event_template_loaded, std::wstring(code ? code : L""));
                }
            } else {
                QEL_LOG_ERROR(L"session_pack_manager::OnEventTemplatesLoad isEventCode is null!");
            }
            forward = true;
            break;
        case ev::EVT_GET_EVENT_TEMPLATE_SUCCESS:
            if (auto* code = reinterpret_cast<kx::istr*>(wparam)) {
                call(targets_.event_template_loaded, std::wstring(code->c_str() ? code->c_str() : L""));
            } else {
                QEL_LOG_ERROR(L"session_pack_manager::OnEventTemplateLoad isEventCode is null!");
            }
            // A null code is logged, yet the event is still forwarded.
            forward = true;
            break;
        default:
            // Ids without a case, EVT_DATE_CHANGED for example, go to the event center unchanged.
            forward = true;
    }
    if (forward) get_event_center().SendEvent(static_cast<UiLib::UINT>(event_id), wparam, lparam, param);
    // Has to come last, since the targets and the forward above are given param or something read
    // from it.
    release_payload(param);
    return 0;
}

void on_recent_session_update(pub::IRecentSessionUpdate* update) {
    if (!update) {
        QEL_LOG_ERROR(L"talkpane dll_object::OnRecentSessionUpdate(), pRecentSession is nullptr");
        return;
    }
    // The cast is unchecked: the object has to be a RecentSessionUpdateImpl, as no other
    // implementation of the interface would fit.
    const auto* record = static_cast<pub::RecentSessionUpdateImpl*>(update);
    if (record->sessionType != 1 && record->sessionType != 2) {
        QEL_LOG_INFO(L"dll_object::OnRecentSessionUpdate sessionType=%d", record->sessionType);
        return;
    }
    // Options other than 3 and 4 leave the unread counts as they are.
    if (record->option != 3 && record->option != 4) return;
    // The message manager and get_my_id work with text ids, so the number 10042 becomes the text
    // 10042 before the comparison.
    const std::wstring session_id = std::to_wstring(record->sessionId);
    if (record->sessionType == 2) {
        chat_msg_manager::instance().ClearUnreadCount(session_id, e_tribe_chat);
    } else if (session_id != get_my_id()) {
        // An update for a single chat with the user's own id matches neither branch and clears
        // nothing.
        chat_msg_manager::instance().ClearUnreadCount(session_id, e_single_chat);
    }
}

}  // namespace qel::talkpane
