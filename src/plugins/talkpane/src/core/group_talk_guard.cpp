/*
 * Keeps a group conversation's input, toolbar and send button in line with whether the user may
 * talk there. The constructor registers one handler per event and the destructor removes them.
 * Most handlers do not change the controls themselves: they ask the group facade for the talk
 * status through `request_talk_status`, and `on_talk_status` applies the state when the result
 * event comes. Whether the user is muted is read anew each time and not stored in the guard.
 */
#include "talkpane/group_talk_guard.h"

#include <cwchar>
#include <functional>
#include <optional>
#include <uilib/language.h>

#include "talkpane/global_reads.h"
#include "talkpane/group_records.h"
#include "interface/event_ids.h"
#include "interface/pub/iimgroup.h"
#include "interface/statebank_wrapper.h"
#include "talkpane/event_router.h"
#include "talkpane/local_events.h"
#include "talkpane/packets.h"
#include "talkpane/page_links.h"
#include "talkpane/plugin_services.h"
#include "talkpane/session_lookups.h"
#include "talkpane/util.h"

namespace qel::talkpane {

namespace ev = kx::events;

// The id and the handler stay together because removal needs the same id and the same handler
// address as registration.
struct group_talk_guard::registration {
    UiLib::UINT id = 0;
    UiLib::EventHandler handler;
};

namespace {

// Sizes both the handler array and the table in the constructor. A count above the number of table
// rows would register id 0 with a null method.
constexpr int kRegistrations = 7;

using groups::my_number;
using groups::number_of;

// The user's own member record's two talk values, read under the tribe manager's lock.
std::pair<int32_t, int32_t> my_talk_values(uint32_t group) {
    auto* data = services().global_data;
    if (!data || !data->tribe_mgr) return {0, -1};
    // `find_tribe` and `find_member` give bare pointers into the manager's records, so the two
    // values are copied out while the lock is held. A missing tribe or member gives {0, -1}.
    return reads::under_lock(
        data->tribe_mgr.get(),
        [&](glb::itribe_mgr& tribes) {
            auto* tribe = tribes.find_tribe(group);
            auto* member = tribe ? tribe->find_member(my_number()) : nullptr;
            return member ? std::pair<int32_t, int32_t>{member->forbid_talk, member->forbid_type}
                          : std::pair<int32_t, int32_t>{0, -1};
        },
        std::pair<int32_t, int32_t>{0, -1});
}

// Without a group service the call is dropped silently, so callers get no sign that nothing was
// asked.
void with_group_facade(const std::function<void(pub::IImGroup&)>& call) {
    if (auto* group = services().group) call(*group);
}

}  // namespace

// `group_number_` is computed from the member `group_id_`, since the parameter has been moved
// from. `group_id_` must therefore stay declared before `group_number_` in the class.
group_talk_guard::group_talk_guard(std::wstring group_id, talk_controls& controls)
    : group_id_(std::move(group_id)),
      group_number_(number_of(group_id_)),
      controls_(controls),
      registrations_(new registration[kRegistrations]) {
    const std::pair<UiLib::UINT, void (group_talk_guard::*)(UiLib::EventArgs&)> table[kRegistrations] = {
        {ev::EVT_GET_USER_TALK_STATUS_GROUP_RESULT, &group_talk_guard::on_talk_status},
        {ev::EVT_GROUP_ALL_FORBID_TALK_CHANGED, &group_talk_guard::on_all_forbid_changed},
        {ev::EVT_GROUP_MEMBER_FORBID_CHANGED, &group_talk_guard::on_member_forbid_changed},
        {ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS, &group_talk_guard::on_group_members},
        {events::EVT_CHAT_SEND_FAILED_30409, &group_talk_guard::on_send_refused},
        {events::EVT_MEMBER_MUTE, &group_talk_guard::on_member_mute},
        {events::EVT_MEMBER_UNMUTE, &group_talk_guard::on_member_unmute},
    };
    for (int i = 0; i < kRegistrations; ++i) {
        registrations_[i].id = table[i].first;
        // The handler captures `this`, so the guard has to stay at one address for as long as it
        // is registered.
        registrations_[i].handler = [this, fn = table[i].second](UiLib::EventArgs& args) {
            (this->*fn)(args);
        };
        // The event center is given the handler's address, so the array must not be reallocated
        // between here and the destructor.
        get_event_center().RegisterEvent(registrations_[i].id, &registrations_[i].handler);
    }
}

// Handlers are removed before the array that holds them is destroyed; otherwise the event center
// would keep pointers to dead handlers.
group_talk_guard::~group_talk_guard() {
    for (int i = 0; i < kRegistrations; ++i)
        get_event_center().RemoveEvent(registrations_[i].id, &registrations_[i].handler);
}

// An id that gave no number leaves `group_number_` at 0, and the first test stops it from matching
// an event that carries 0.
bool group_talk_guard::is_this_group(uint64_t group) const {
    return group_number_ != 0 && group == group_number_;
}

void group_talk_guard::request_talk_status() {
    if (!group_number_) return;
    with_group_facade(
        [&](pub::IImGroup& facade) { facade.GetUserTalkStatusGroup(group_number_, my_number()); });
}

bool group_talk_guard::is_muted() const {
    return is_member_talk_forbidden(group_id_, get_my_id());
}

// Changes only the input and the tip; the toolbar and the send button are switched in
// `on_talk_status`. When the user is not muted the tip is passed empty. When muted, the tip's key
// is chosen from the user's role and the two talk values.
void group_talk_guard::refresh_talk_state() {
    const bool muted = is_muted();
    controls_.set_input_shown(!muted);
    std::wstring tip;
    if (muted) {
        const auto [forbid_talk, forbid_type] = my_talk_values(group_number_);
        tip = UiLib::CLanguageUI::GetString(
            L"frame_chat", talk_forbid_tip_key(groups::my_role(group_number_), forbid_talk, forbid_type));
    }
    controls_.set_forbid_tip(muted, tip);
}

void group_talk_guard::on_talk_status(UiLib::EventArgs& args) {
    // The event names a group and a user; a result about another member must not switch this
    // user's controls.
    if (!is_this_group(args.wParam) || static_cast<uint64_t>(args.lParam) != my_number()) return;
    const bool muted = is_muted();
    controls_.set_toolbar_enabled(!muted);
    controls_.set_send_enabled(!muted);
    refresh_talk_state();
}

// What the event says about the change is not used: the user's own status is asked for again
// instead.
void group_talk_guard::on_all_forbid_changed(UiLib::EventArgs& args) {
    if (is_this_group(args.wParam)) request_talk_status();
}

void group_talk_guard::on_member_forbid_changed(UiLib::EventArgs& args) {
    if (!is_this_group(args.wParam)) return;
    const auto role = groups::my_role(group_number_);
    // Only roles 1 and 2 ask for the conversation permission; an unknown role asks for nothing.
    if (role && (*role == 1 || *role == 2))
        with_group_facade(
            [&](pub::IImGroup& facade) { facade.GetGroupConversationPermission(group_number_); });
}

void group_talk_guard::on_group_members(UiLib::EventArgs& args) {
    // Compared as text, unlike the other handlers: 42 matches the id "42" but not "042".
    if (std::to_wstring(static_cast<uint64_t>(args.wParam)) == group_id_) request_talk_status();
}

void group_talk_guard::on_send_refused(UiLib::EventArgs& args) {
    // The cast is unchecked, so senders of this event must put a `packet_base` in `spParam1`. A
    // null pointer is caught on the next line.
    auto packet = std::static_pointer_cast<packet_base>(args.spParam1);
    if (args.wParam != 3 || !packet || packet->SessionId != group_id_) return;
    // The refused message leaves the pane first, then the tip says why, and the new status request
    // brings the controls up to date.
    controls_.remove_message(packet->MsgId);
    controls_.show_tip(UiLib::CLanguageUI::GetString(L"frame_chat", L"send_msg_fail_forbid").GetData(), 3);
    request_talk_status();
}

void group_talk_guard::on_member_mute(UiLib::EventArgs& args) {
    if (!is_this_group(args.wParam)) return;
    // The member's number comes in `lParam` and is narrowed to 32 bits, the width the facade's
    // list takes.
    const pub::IImGroup::UserNumbers members{static_cast<uint32_t>(args.lParam)};
    with_group_facade([&](pub::IImGroup& facade) { facade.AddBlacklist(group_number_, members, 0); });
}

void group_talk_guard::on_member_unmute(UiLib::EventArgs& args) {
    if (!is_this_group(args.wParam)) return;
    const pub::IImGroup::UserNumbers members{static_cast<uint32_t>(args.lParam)};
    with_group_facade([&](pub::IImGroup& facade) { facade.RemoveBlacklist(group_number_, members); });
}

}  // namespace qel::talkpane
