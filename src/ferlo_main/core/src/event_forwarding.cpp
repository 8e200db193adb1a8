/*
 * Decides which events reach the two event centres and in what manner, by looking each one up in a
 * constant table. Both entry points run the same lookup and differ only in table, centre and
 * calling thread. An event that no row matches is ignored here and simply continues on its way
 * through the bus. Forwarding never consumes the references the caller holds: the payload forms
 * take their own through share_event_param.
 */
#include "ferlo_core/event_forwarding.h"

#include <span>

#include "ferlo_core/event_centers.h"
#include "ferlo_core/shared_event_param.h"
#include "interface/event_ids.h"

namespace ferlo {

namespace {

using namespace qel::kx::events;

// How an id reaches a centre. The payload forms hand the handlers a shared copy of the event's
// payload as spParam1 (see shared_event_param.h), never the bus's own copy, which the event
// thread frees right after delivery.
enum class hand_over { send, post, send_payload, post_payload };

// One row covers the ids from first_id to last_id, both included, within one event type. A range
// relies on the numeric order of the ids, so a new id numbered between its ends is forwarded as
// well.
struct forward_rule {
    int32_t event_type;
    int32_t first_id;
    int32_t last_id;
    hand_over how;
};

// Only type_service rows stand here, so a type_data event never reaches the login centre. An id
// may also have a row in the main table with another manner: WM_GLB_IM2UI_IM_REG_RET is posted
// here but sent there, each time with a payload.
constexpr forward_rule login_stage_rules[] = {
    {type_service, WM_GLB_IM2UI_IM_REG_RET, WM_GLB_IM2UI_IM_REG_RET, hand_over::post_payload},
    {type_service, WM_GLB_IM2UI_IM_DISCNNT, WM_GLB_IM2UI_IM_DISCNNT, hand_over::post},
    {type_service, EVT_LOGIN_PRECHECK_FAILED, EVT_LOGIN_PRECHECK_FAILED, hand_over::post},
    {type_service, EVT_NEW_VERSION_FIRST_NOTICE, EVT_NEW_VERSION_FIRST_NOTICE, hand_over::post},
    {type_service, WM_GLB_SVCBRIDGE_GET_CONFIG_BEFORE_LOGIN_SUCCESS, EVT_GET_CONFIG_BEFORE_LOGIN_FAILED,
     hand_over::post},
    {type_service, EVT_SEND_CODE_FOR_REG_SUCCESS, EVT_CHECK_CODE_FOR_REG_FAILED, hand_over::send},
    {type_service, EVT_SET_PWD_FOR_REG_SUCCESS, EVT_LOGIN_AUTH_RESULT, hand_over::send},
};

// A send row holds up the event thread until the UI handler is done, and with it the subscribers
// of this event and everything queued behind it; a post row does not.
constexpr forward_rule main_stage_rules[] = {
    {type_service, EVT_ENT_LIST_EMPTY, EVT_ENT_LIST_EMPTY, hand_over::send},
    {type_service, 22048, 22051, hand_over::send},
    {type_service, WM_GLB_IM2UI_IM_REG_RET, WM_GLB_IM2UI_IM_REG_RET, hand_over::send_payload},
    {type_service, WM_GLB_IM2UI_IM_DISCNNT, WM_GLB_IM2UI_IM_DISCNNT, hand_over::post},
    {type_service, EVT_KICKOUT, EVT_LOGIN_PRECHECK_FAILED, hand_over::send},
    {type_service, EVT_NEW_VERSION_FIRST_NOTICE, EVT_NEW_VERSION_FIRST_NOTICE, hand_over::send},
    {type_service, WM_GLB_EVENT_LAST_CONTENT, WM_GLB_BIZ_LAST_CONTENT, hand_over::send},
    {type_service, WM_GLB_SVCBRIDGE_GET_CONFIG_BEFORE_LOGIN_SUCCESS, EVT_GET_CONFIG_BEFORE_LOGIN_FAILED,
     hand_over::post},
    {type_service, WM_GLB_SVCBRIDGE_GET_ENT_INFO_SUCCESS, WM_GLB_SVCBRIDGE_GET_ENT_INFO_SUCCESS,
     hand_over::post_payload},
    {type_service, EVT_GET_USER_ENTS_SUCCESS, EVT_GET_USER_ENTS_SUCCESS, hand_over::post_payload},
    {type_service, EVT_GET_USER_ENTS_FAILED, EVT_GET_USER_ENTS_FAILED, hand_over::post},
    {type_service, WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS, WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS,
     hand_over::post},
    {type_service, EVT_SESSION_CLEAR_ALL_BADGE, EVT_SESSION_CLEAR_ALL_BADGE, hand_over::send},
    {type_service, EVT_USER_STATUS_UPDATE, EVT_USER_STATUS_UPDATE, hand_over::send},
    {type_service, WM_GLB_SVCBRIDGE_GET_MY_INFO_SUCCESS, WM_GLB_SVCBRIDGE_GET_MY_INFO_SUCCESS,
     hand_over::post},
    {type_service, EVT_EDIT_USER_INFO_SUCCESS, EVT_EDIT_USER_INFO_FAILED, hand_over::send},
    {type_service, EVT_BIZ_NOTICE, EVT_BIZ_NOTICE, hand_over::send},
    {type_service, EVT_CREATE_ENT_SUCCESS, EVT_CREATE_ENT_SUCCESS, hand_over::post},
    {type_service, EVT_NEW_VERSION_AVAILABLE, EVT_NEW_VERSION_AVAILABLE, hand_over::send},
    {type_service, EVT_GET_ENT_USER_INFO_RESULT, EVT_GET_ENT_USER_INFO_RESULT, hand_over::post_payload},
    {type_service, EVT_VIDEO_MEETING_USER_DEFINE_MSG, EVT_VIDEO_MEETING_USER_DEFINE_MSG, hand_over::post},
    {type_service, EVT_GET_ENT_FULL_SUCCESS, EVT_GET_ENT_FULL_SUCCESS, hand_over::post},
    {type_data, EVT_CONFIG_CHANGED, EVT_CONFIG_CHANGED, hand_over::send},
    {type_data, EVT_ENT_REMOVED, EVT_ENT_REMOVED, hand_over::post},
    {type_data, EVT_SHOW_UPDATE, EVT_SHOW_UPDATE, hand_over::post},
    {type_data, EVT_GROUP_AVATAR_CHANGED, EVT_GROUP_AVATAR_CHANGED, hand_over::send},
    {type_data, EVT_MASTER_ENT_CHANGED, EVT_MASTER_ENT_CHANGED, hand_over::post},
    {type_data, EVT_MY_FACE_CHANGED, EVT_CONTACT_INFO_CHANGED, hand_over::send},
    {type_data, EVT_GROUP_REMOVED, EVT_GROUP_REMOVED, hand_over::send},
    {type_data, EVT_GROUP_INFO_CHANGED, EVT_GROUP_INFO_CHANGED, hand_over::send},
    {type_data, EVT_NOTICE_TYPE_ICON_READY, EVT_NOTICE_TYPE_ICON_READY, hand_over::send},
    {type_data, EVT_NOTICE_TYPE_READ, EVT_NOTICE_TYPE_READ, hand_over::send},
    {type_data, EVT_NOTICE_UNREAD_TOTAL, EVT_NOTICE_UNREAD_TOTAL, hand_over::send},
    {type_data, EVT_ENTS_REMOVED, EVT_ENTS_REMOVED, hand_over::send},
};

// Hands the event to the centre by the first row that fits, or does nothing. `param` may be null;
// the payload forms then pass a null pointer, so their handlers have to allow for it.
void forward(UiLib::EventCenter& center, std::span<const forward_rule> rules, int32_t event_type, int32_t ev,
             intptr_t wparam, intptr_t lparam, const qel::kx::event_param* param) {
    for (const forward_rule& rule : rules) {
        // Type and id must both fit: with type_service, 22050 lies within the row 22048 to 22051,
        // while the same number under type_data does not match it.
        if (rule.event_type != event_type || ev < rule.first_id || ev > rule.last_id) continue;
        const auto id = static_cast<UiLib::UINT>(ev);
        const auto w = static_cast<UiLib::WPARAM>(wparam);
        const auto l = static_cast<UiLib::LPARAM>(lparam);
        switch (rule.how) {
            case hand_over::send:
                // The plain forms leave the payload out, so handlers get only the id and the two
                // integers.
                center.SendEvent(id, w, l);
                break;
            case hand_over::post:
                center.PostEvent(id, w, l);
                break;
            case hand_over::send_payload:
                center.SendEvent(id, w, l, share_event_param(param));
                break;
            case hand_over::post_payload:
                // The shared copy is made before this call returns, while the caller's references
                // still keep the objects alive; the queued event then holds it until its handlers
                // have run.
                center.PostEvent(id, w, l, share_event_param(param));
                break;
        }
        // Stopping at the first match hands an event to a centre at most once, so where ranges
        // overlap the earlier row wins.
        return;
    }
}

}  // namespace

// Runs before the bus has queued the event, so `param` is still the poster's own payload and its
// references must be left for the bus to take over.
void forward_to_login_center(int32_t event_type, int32_t ev, intptr_t wparam, intptr_t lparam,
                             const qel::kx::event_param* param) {
    forward(get_login_event_center(), login_stage_rules, event_type, ev, wparam, lparam, param);
}

// Called by the bus before it counts the subscribers and hands out their references; a bus that is
// stopping skips it.
void forward_to_main_center(int32_t event_type, int32_t ev, intptr_t wparam, intptr_t lparam,
                            const qel::kx::event_param* param) {
    forward(get_main_event_center(), main_stage_rules, event_type, ev, wparam, lparam, param);
}

}  // namespace ferlo
