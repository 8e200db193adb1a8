/*
 * Shows a group's settings on the card and sends the viewer's changes to the group service.
 * Controls are filled from values copied out of the cached group, and refilled when module events
 * or the card's own events report a change. The viewer's role and the group's type decide which
 * sections appear. Setting an option from code raises the same notification as a user's change, so
 * quiet flags keep a fill from being sent back. The black and white lists share their routines,
 * and an addition may wait for the members to load.
 */
#include "popkit/panel_group_setting.h"

#include <uilib/button.h>
#include <uilib/language.h>
#include <uilib/message_box.h>
#include <uilib/paint_manager.h>

#include "interface/container_impl.h"
#include "interface/event_ids.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/iimgroup.h"
#include "popkit/choose_user_panel_impl.h"
#include "popkit/dlg_info_group.h"
#include "popkit/group_forbid_list.h"
#include "popkit/list_columns.h"
#include "popkit/plugin_services.h"

namespace qel::popkit {

namespace {

namespace ev = kx::events;
constexpr int32_t kErrorLevel = QEL_BUG | QEL_LM_ERROR;
constexpr int32_t kInfoLevel = QEL_BUG | QEL_LM_INFO;
constexpr int32_t kExitLogLevel = QEL_BUG | 2;
// Two kinds of number share this line: roles (kOwner, kManager, kNormal) and group types
// (kWholeEnterprise, kDepartment). OnSelectChanged also compares kNormal with a group type.
constexpr int32_t kOwner = 2, kManager = 1, kNormal = 0, kWholeEnterprise = 2, kDepartment = 3;
constexpr int32_t kAttributeInner = 0, kAttributeSecret = 1, kAttributePublic = 2;
// Heights of the chat permission section, put together in UpdateChatPermissionLayout:
// kBlackListHeight replaces kBaseHeight, while one of the two white values is added on top.
constexpr int kBaseHeight = 117, kBlackListHeight = 299, kWhiteButtonHeight = 24, kWhiteListHeight = 206;
constexpr int kNoPermission = 1526, kNoPermissionToo = 1527;
constexpr int32_t kUserIdEntries = 1;

std::wstring card_text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"info_card", key).GetData();
}

// True for the first button alone; any other result of the box counts as a refusal.
bool confirmed(UiLib::HWND parent, const std::wstring& text, const wchar_t* caption, int icon) {
    return UiLib::MessageBoxW::Show(parent, text.c_str(), card_text(caption).c_str(), 2, icon) ==
           UiLib::MessageBoxW::MBR_FIRST;
}

// The settings the page shows, from the cached group or the defaults of an uncached one.
struct shown_settings {
    // Stays false when the group is not in the cache. The other fields then keep their defaults,
    // with a verification of -1 matching none of the choices.
    bool cached = false;
    int32_t verification = -1, attribute = kAttributePublic, invitation = 1, reminder = 1;
    int32_t join_notice = 1, leave_notice = 0, all_forbid = 0;
};

// Copies the fields by value while the group manager is locked, so callers can use them after the
// lock is gone and do not hold on to the cached group.
shown_settings settings_of(uint32_t group_id) {
    shown_settings shown;
    kx::statebank_wrapper* data = services().global_data;
    if (!data || !data->tribe_mgr) return shown;
    glb::itribe_mgr* groups = data->tribe_mgr.get();
    groups->lock();
    kx::interface_lock hold(groups);
    glb::itribe_info* group = groups->find_tribe(group_id);
    if (!group) return shown;
    // Values are matched to fields by position, so this order must follow the declaration in
    // shown_settings.
    shown = {true,
             group->identity_verification,
             group->tribe_attribute,
             group->open_invitation,
             group->tribe_reminder,
             group->join_notify_state,
             group->leave_notify_state,
             group->all_forbid_talk};
    return shown;
}

int32_t list_maximum(bool black) {
    kx::statebank_wrapper* data = services().global_data;
    const int32_t value = data && data->cfg_read_mgr ? (black ? data->cfg_read_mgr->black_list_max
                                                              : data->cfg_read_mgr->white_list_max)
                                                     : 0;
    // A missing configuration and a value of zero or less both give 200; a limit of 0 would make
    // add_to_list refuse even the first entry.
    return value > 0 ? value : 200;
}

}  // namespace

panel_group_setting::panel_group_setting(dlg_info_group& card) : group_page_base(card) {}

// The two delegates were registered by address and are members of this page, so they have to be
// taken out before the page goes, or a later card event would reach freed memory.
panel_group_setting::~panel_group_setting() {
    card_.card_events().RemoveEvent(card_role_changed, &role_changed_);
    card_.card_events().RemoveEvent(card_members_removed, &members_removed_);
}

const UiLib::CNotifyPump::MessageMap* panel_group_setting::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"click", nullptr, &panel_group_setting::OnClick),
                                 On(L"selectchanged", nullptr, &panel_group_setting::OnSelectChanged)}};
    return &map;
}

// Supplies the list control for the name GroupForbidList; other names get null.
UiLib::CControlUI* panel_group_setting::CreateControl(UiLib::LPCTSTR name) {
    return name && std::wstring(name) == L"GroupForbidList" ? new CGroupForbidListUI : nullptr;
}

// Null both when the control is absent and when it is of another kind, so callers need one test.
UiLib::COptionUI* panel_group_setting::option(const wchar_t* name) const {
    return dynamic_cast<UiLib::COptionUI*>(find(name));
}

void panel_group_setting::show(const wchar_t* name, bool shown) const {
    if (UiLib::CControlUI* control = find(name)) control->SetVisible(shown);
}

void panel_group_setting::toast(const std::wstring& text) const {
    card_.ShowToastText(text.c_str(), 1000, 16, 0xFFFFFFFF, 5, {0, 0}, {7, 7, 7, 7});
}

// Sets an option without sending the change on: OnSelectChanged runs inside Selected and finds the
// flag set. Clearing it afterwards matters when the option already had that state and raised
// nothing, because a flag left set would swallow the user's next change.
void panel_group_setting::select_quietly(const wchar_t* name, bool selected, bool& suppress) {
    UiLib::COptionUI* target = option(name);
    if (!target) return;
    // The selection's notifications are sent before Selected returns.
    suppress = true;
    target->Selected(selected);
    suppress = false;
}

// Builds the page by role: the owner gets the group attribute and the management sections, a
// manager those sections without the attribute, a plain member just the message setting. Cached
// values are shown first; fresh ones are requested and arrive as events.
void panel_group_setting::init_controls() {
    // Hooked to the control's raw events, so that the confirmation can come before the option
    // toggles.
    if (UiLib::CControlUI* forbid_all = find(L"opt_set_forbid_talk"))
        forbid_all->OnEvent +=
            [this](void* event) { return OnForbidAllButtonUp(*static_cast<UiLib::TEventUI*>(event)); };
    const int32_t type = group_.get_group_type();
    // Groups of these two types offer no exit button, whatever the role. The owner branch below
    // relabels the button but does not show it again.
    if (type == kWholeEnterprise || type == kDepartment) {
        show(L"btn_exit_group", false);
        show(L"layout_other", false);
    }
    const int32_t role = group_.get_my_role();
    if (role == kOwner) {
        // One button serves two actions: for the owner its label speaks of removing the group, and
        // OnClick likewise chooses by role.
        if (UiLib::CControlUI* exit = find(L"btn_exit_group")) {
            exit->SetAttribute(L"langgroup", L"info_card");
            exit->SetText(card_text(L"remove_group").c_str());
        }
        InitGroupAttribute();
    } else {
        show(L"layout_public_attribute", false);
        // The early return keeps a plain member's page from filling the hidden sections and from
        // asking for the conversation permissions.
        if (role == kNormal) {
            for (const wchar_t* hidden : {L"layout_invitation", L"layout_identify_verify",
                                          L"layout_group_notify", L"layout_chat_permission"})
                show(hidden, false);
            InitMessageSetting();
            RegisterEvents();
            // The leave box tells a member who hears of his leaving: only the owner's page
            // changes that setting, so a member's cache has it only when asked.
            if (pub::IImGroup* groups = services().group) groups->GetGroupNoticeSets(group_.group_id());
            return;
        }
    }
    InitGroupAuth();
    InitInvitation();
    InitGroupNotify();
    InitBlackList();
    InitWhiteList();
    InitForbidAll();
    ask_group_settings();
    InitMessageSetting();
    RegisterEvents();
}

// The answers come back through RegisterEvents: the first refills the join and leave options, the
// second both lists and the mute-all option. Without a group service the page stays on cached
// values.
void panel_group_setting::ask_group_settings() const {
    if (pub::IImGroup* groups = services().group) {
        groups->GetGroupNoticeSets(group_.group_id());
        groups->GetGroupConversationPermission(group_.group_id());
    }
}

// Module events can concern any group, so their handlers compare the group id first. The two card
// events carry no group: the member page compares it before posting them.
void panel_group_setting::RegisterEvents() {
    on_module_event(ev::EVT_GET_GROUP_NOTICE_SETS_SUCCESS, [this](UiLib::EventArgs& args) {
        // This event carries the group id as decimal text, while the others here have it as a
        // number in wParam.
        auto* group = reinterpret_cast<kx::istr*>(args.wParam);
        if (group && group->c_str() && std::wcstoul(group->c_str(), nullptr, 10) == group_.group_id())
            InitGroupNotify();
    });
    on_module_event(ev::EVT_GET_GROUP_CONVERSATION_PERMISSION_RESULT, [this](UiLib::EventArgs& args) {
        if (static_cast<uint32_t>(args.wParam) != group_.group_id()) return;
        // The mute-all option is set after the lists, so that the final layout is worked out with
        // both lists refilled.
        InitBlackList();
        InitWhiteList();
        InitForbidAll();
    });
    for (UiLib::UINT event : {ev::EVT_ADD_GROUP_BLACKLIST_SUCCESS, ev::EVT_REMOVE_GROUP_BLACKLIST_SUCCESS})
        on_module_event(event, [this](UiLib::EventArgs& args) { on_list_changed(args, which::black); });
    for (UiLib::UINT event : {ev::EVT_ADD_GROUP_WHITELIST_SUCCESS, ev::EVT_REMOVE_GROUP_WHITELIST_SUCCESS})
        on_module_event(event, [this](UiLib::EventArgs& args) { on_list_changed(args, which::white); });
    for (UiLib::UINT event : {ev::EVT_ADD_GROUP_BLACKLIST_FAILED, ev::EVT_REMOVE_GROUP_BLACKLIST_FAILED,
                              ev::EVT_ADD_GROUP_WHITELIST_FAILED, ev::EVT_REMOVE_GROUP_WHITELIST_FAILED})
        on_module_event(event, [this](UiLib::EventArgs& args) { on_list_failed(args); });
    on_module_event(ev::EVT_GROUP_ALL_FORBID_TALK_CHANGED, [this](UiLib::EventArgs& args) {
        if (static_cast<uint32_t>(args.wParam) == group_.group_id()) InitForbidAll();
    });
    on_module_event(ev::EVT_GROUP_MEMBER_FORBID_CHANGED, [this](UiLib::EventArgs& args) {
        // A plain member's page shows no lists. For other roles the permissions are asked for
        // again, and it is their result event that refills the lists.
        if (static_cast<uint32_t>(args.wParam) != group_.group_id() || group_.get_my_role() == kNormal)
            return;
        if (pub::IImGroup* groups = services().group)
            groups->GetGroupConversationPermission(group_.group_id());
    });
    for (UiLib::UINT event :
         {ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS, ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED})
        on_module_event(event, [this](UiLib::EventArgs& args) { on_members(args); });
    // The viewer's own role decides which sections are shown. Another member's role matters to a
    // manager, because fill_list disables the rows of managers for him; the owner's rows do not
    // depend on it.
    role_changed_ = [this](UiLib::EventArgs& args) {
        if (static_cast<int32_t>(args.wParam) == card_.get_my_user_id()) {
            OnEventRoleChanged();
        } else if (group_.get_my_role() == kManager) {
            InitBlackList();
            InitWhiteList();
        }
    };
    // A removed member may still stand on one of the lists, so the permissions are fetched anew.
    members_removed_ = [this](UiLib::EventArgs&) {
        if (group_.get_my_role() == kNormal) return;
        if (pub::IImGroup* groups = services().group)
            groups->GetGroupConversationPermission(group_.group_id());
    };
    // Registered by address: the delegates have to be members that live as long as the page, not
    // locals of this method.
    card_.card_events().RegisterEvent(card_role_changed, &role_changed_);
    card_.card_events().RegisterEvent(card_members_removed, &members_removed_);
}

// Adding and removing end alike, with the whole list refilled from the group rather than single
// rows patched.
void panel_group_setting::on_list_changed(UiLib::EventArgs& args, which list) {
    if (static_cast<uint32_t>(args.wParam) != group_.group_id()) return;
    list == which::black ? InitBlackList() : InitWhiteList();
}

void panel_group_setting::on_list_failed(UiLib::EventArgs& args) {
    // Only this page's group: another group's refusal is not this card's to report.
    if (static_cast<uint32_t>(args.wParam) != group_.group_id()) return;
    // Only the two permission codes are reported; failures with other codes pass without a
    // message.
    if (args.lParam != kNoPermission && args.lParam != kNoPermissionToo) return;
    later([this] {
        UiLib::MessageBoxW::Show(card_.GetHWND(), card_text(L"msgbox_text_forbid_err_no_permission").c_str(),
                                 card_text(L"msgbox_title").c_str(), 1, 2);
    });
}

// Resumes additions that add_to_list left waiting. Both lists can wait for the same load, so both
// flags are looked at, and a flag is cleared before its follow-up so that one load answers it
// once.
void panel_group_setting::on_members(UiLib::EventArgs& args) {
    if (static_cast<uint32_t>(args.wParam) != group_.group_id()) return;
    const bool loaded = args.id == static_cast<UiLib::UINT>(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS);
    for (auto [waits, list] :
         {std::pair{&black_waits_, which::black}, std::pair{&white_waits_, which::white}}) {
        if (!*waits) continue;
        *waits = false;
        if (loaded) {
            // add_to_list starts over from the top, so the limit and the role are checked again
            // now that the members are loaded.
            later([this, list] { add_to_list(list); });
        } else {
            toast(UiLib::CLanguageUI::GetString(L"common", L"group_member_load_failed").GetData());
        }
    }
}

// with_lists extends the change to the notify and chat permission sections and, when showing them,
// asks the service for new values. Without it those two sections are left as they stand.
void panel_group_setting::show_manager_sections(bool shown, bool with_lists) {
    if (shown) {
        InitGroupAuth();
        show(L"layout_invitation", true);
        InitGroupAttribute();
        show(L"layout_public_attribute", true);
        InitMessageSetting();
        InitInvitation();
        show(L"layout_identify_verify", true);
        if (!with_lists) return;
        InitGroupNotify();
        show(L"layout_group_notify", true);
        if (pub::IImGroup* groups = services().group) groups->GetGroupNoticeSets(group_.group_id());
        InitBlackList();
        InitWhiteList();
        InitForbidAll();
        show(L"layout_chat_permission", true);
        if (pub::IImGroup* groups = services().group)
            groups->GetGroupConversationPermission(group_.group_id());
        return;
    }
    // Hiding leaves the contents of the controls in place; the branch above refills them when the
    // role comes back.
    for (const wchar_t* hidden :
         {L"layout_invitation", L"layout_public_attribute", L"layout_identify_verify"})
        show(hidden, false);
    if (!with_lists) return;
    show(L"layout_group_notify", false);
    show(L"layout_chat_permission", false);
}

// Leaves the notify and chat permission sections untouched, unlike OnEventRoleChanged.
void panel_group_setting::on_event2(UiLib::EventArgs&) {
    show_manager_sections(group_.get_my_role() != kNormal, false);
}

void panel_group_setting::OnEventRoleChanged() {
    show_manager_sections(group_.get_my_role() != kNormal, true);
}

void panel_group_setting::InitGroupAuth() {
    const shown_settings shown = settings_of(group_.group_id());
    // Verification has no default choice to show, so an uncached group leaves the three buttons as
    // they are.
    if (!shown.cached) {
        QEL_LOG(kErrorLevel, L"panel_group_setting::InitGroupAuth tribe_info is null!");
        return;
    }
    const wchar_t* names[] = {L"rdo_auth_allow_all", L"rdo_auth_authenticate", L"rdo_auth_deny_all"};
    // The value is the index into names: 1 selects rdo_auth_authenticate. The range test keeps
    // other values from reading outside the array.
    if (shown.verification >= 0 && shown.verification <= 2)
        select_quietly(names[shown.verification], true, quiet_auth_);
}

void panel_group_setting::InitGroupAttribute() {
    // A value the page does not know (a card that left it unset) shows as the default, public:
    // the pair always shows one choice.
    const bool secret = settings_of(group_.group_id()).attribute == kAttributeSecret;
    // Example: attribute 1 selects the off button, while 0 and 2 both select the on button.
    select_quietly(secret ? L"rdo_attribute_public_off" : L"rdo_attribute_public_on", true, quiet_attribute_);
}

void panel_group_setting::InitInvitation() {
    // An uncached group has the default 1, so the option shows as selected.
    select_quietly(L"opt_invitation", settings_of(group_.group_id()).invitation != 0, quiet_invitation_);
}

void panel_group_setting::InitMessageSetting() {
    // The option runs opposite to the stored number: a reminder of 0 shows it selected, and the
    // default of 1 shows it clear.
    select_quietly(L"opt_message_setting", settings_of(group_.group_id()).reminder == 0, quiet_message_);
}

void panel_group_setting::InitGroupNotify() {
    const shown_settings shown = settings_of(group_.group_id());
    // These options send on their click, not on their selection.
    if (UiLib::COptionUI* join = option(L"opt_join_group_notify")) join->Selected(shown.join_notice == 1);
    if (UiLib::COptionUI* leave = option(L"opt_leave_group_notify")) leave->Selected(shown.leave_notice == 1);
}

void panel_group_setting::InitForbidAll() {
    const bool muted = settings_of(group_.group_id()).all_forbid == 1;
    // A changed selection reaches UpdateChatPermissionLayout through OnSelectChanged. An option
    // that was clear already may raise nothing, so the clear case calls it directly.
    if (UiLib::COptionUI* forbid_all = option(L"opt_set_forbid_talk")) forbid_all->Selected(muted);
    if (!muted) UpdateChatPermissionLayout();
}

void panel_group_setting::InitBlackList() {
    fill_list(which::black);
}

void panel_group_setting::InitWhiteList() {
    fill_list(which::white);
}

// Rebuilds one list from a copy of the group. If the control or the group is missing, the rows
// stay and just the layout is brought up to date.
void panel_group_setting::fill_list(which kind) {
    const bool black = kind == which::black;
    kx::statebank_wrapper* data = services().global_data;
    glb::itribe_info* record = nullptr;
    auto* list = dynamic_cast<CGroupForbidListUI*>(find(black ? L"list_black_list" : L"list_white_list"));
    // The order of the tests matters: the copy is requested last, so a missing control returns
    // before there is a reference to release.
    if (!list || !data || !data->tribe_mgr || !data->tribe_mgr->get_tribe_copy(group_.group_id(), &record) ||
        !record) {
        UpdateChatPermissionLayout();
        return;
    }
    kx::iface_holder<glb::itribe_info> held(record);
    list->RemoveAll();
    // The rows that were checked are gone, so the header box is cleared and the cancel button
    // stays disabled until OnSelectChanged counts a checked row.
    if (UiLib::CCheckBoxUI* all = list->get_header_check()) all->SetCheck(false);
    show(black ? L"btn_cancel_forbid" : L"btn_cancel_talk", true);
    if (UiLib::CControlUI* cancel = find(black ? L"btn_cancel_forbid" : L"btn_cancel_talk"))
        cancel->SetEnabled(false);
    const int32_t role = group_.get_my_role();
    const uint32_t me = static_cast<uint32_t>(card_.get_my_user_id());
    for (uint32_t user : black ? record->black_list : record->white_list) {
        // The owner's own id is passed over with a log line, and so is an id without a member
        // record below. The list on screen can therefore be shorter than the stored one.
        if (user == me && role == kOwner) {
            QEL_LOG(kInfoLevel, black ? L"panel_group_setting::InitBlackList: except, black list has super me"
                                      : L"panel_group_setting::InitWhiteList: except, white list has me");
            continue;
        }
        glb::itribe_member_info* member = record->find_member(user);
        if (!member) {
            QEL_LOG(kInfoLevel,
                    black ? L"panel_group_setting::InitBlackList: member[%d] not in group[%u]"
                          : L"panel_group_setting::InitWhiteList: member[%d] not in group[%u]",
                    static_cast<int32_t>(user), group_.group_id());
            continue;
        }
        auto* row = new CForbidMembersItem(std::to_wstring(user), record->GetTribeMemberName(user, false));
        list->Add(row);
        // A manager sees the entries of managers, his own included, but cannot lift them:
        // cancel_from_list skips rows whose check is disabled.
        if (role == kManager && member->member_identity == kManager) row->set_enabled(false);
    }
    UpdateChatPermissionLayout();
}

// Hides empty lists and fits the section's height to what remains. With both lists empty it is 117
// while mute-all is clear and 117 + 24 = 141 while it is on. With black rows and mute-all on it is
// 299 + 24 = 323, or 299 + 206 = 505 if there are white rows too.
void panel_group_setting::UpdateChatPermissionLayout() {
    auto* black = dynamic_cast<CGroupForbidListUI*>(find(L"list_black_list"));
    auto* white = dynamic_cast<CGroupForbidListUI*>(find(L"list_white_list"));
    UiLib::CControlUI* section = find(L"layout_chat_permission");
    UiLib::COptionUI* forbid_all = option(L"opt_set_forbid_talk");
    // Tested up front, so that a layout lacking one of the four controls is left alone rather than
    // half updated.
    if (!black || !white || !section || !forbid_all) return;
    const int rows = black->GetCount();
    show(L"layout_black_list", rows > 0);
    const int height = rows > 0 ? kBlackListHeight : kBaseHeight;
    if (!forbid_all->IsSelected()) {
        // The white list is shown only while mute-all is on. Hiding it keeps its rows, so they are
        // there again when the option is next selected.
        show(L"btn_add_white_list", false);
        show(L"layout_white_list", false);
        section->SetFixedHeight(height);
        return;
    }
    show(L"btn_add_white_list", true);
    const bool white_rows = white->GetCount() > 0;
    show(L"layout_white_list", white_rows);
    section->SetFixedHeight(height + (white_rows ? kWhiteListHeight : kWhiteButtonHeight));
}

void panel_group_setting::OnClick(UiLib::TNotifyUI& msg) {
    const std::wstring name = msg.pSender->GetName().GetData();
    pub::IImGroup* groups = services().group;
    const uint32_t id = group_.group_id();
    if (name == L"btn_exit_group") {
        // The role is read from the record at the time of the click. It stays 0 when the viewer is
        // not found, which leads to leaving the group, not to removing it.
        int32_t role = 0;
        glb::itribe_info* record = group_.get_group_info();
        if (record) {
            if (!record->get_member_role(static_cast<uint32_t>(card_.get_my_user_id()), &role)) role = 0;
            record->release();
        }
        if (role == kOwner) {
            later([this] { DoRemoveGroup(); });
        } else {
            later([this] { DoExitGroup(); });
        }
    } else if (name == L"rdo_auth_allow_all" || name == L"rdo_auth_authenticate" ||
               name == L"rdo_auth_deny_all") {
        // A click is the user's own act, so it lifts any suppression of that option, here and in
        // the three branches that follow.
        quiet_auth_ = false;
    } else if (name == L"opt_message_setting") {
        quiet_message_ = false;
    } else if (name == L"rdo_attribute_public_on" || name == L"rdo_attribute_public_off") {
        quiet_attribute_ = false;
    } else if (name == L"opt_invitation") {
        quiet_invitation_ = false;
    } else if (name == L"opt_join_group_notify" || name == L"opt_leave_group_notify" ||
               name == L"opt_set_forbid_talk") {
        // The option has toggled by now: selected means it was clear before the click.
        auto* toggled = dynamic_cast<UiLib::COptionUI*>(msg.pSender);
        // These three options are sent from the click and not from the selection, so a fill
        // through Selected does not send their values back.
        const int32_t state = toggled && toggled->IsSelected() ? 1 : 0;
        if (!groups) return;
        if (name == L"opt_join_group_notify")
            groups->UpdateJoinGroupNotificationStatus(id,
                                                      static_cast<pub::IImGroup::GroupNotifyState>(state));
        else if (name == L"opt_leave_group_notify")
            groups->UpdateLeaveGroupNotificationStatus(id,
                                                       static_cast<pub::IImGroup::GroupNotifyState>(state));
        else
            groups->SetForbidTalkGroup(id, static_cast<uint16_t>(state));
    } else if (name == L"btn_add_black_list") {
        later([this] { DoAddBlackList(); });
    } else if (name == L"btn_add_white_list") {
        later([this] { DoAddWhiteList(); });
    } else if (name == L"btn_cancel_forbid") {
        DoCancelForbid();
    } else if (name == L"btn_cancel_talk") {
        DoCancelTalk();
    }
}

// Handles options by group or by name. In the two radio groups a button being cleared returns
// before the quiet flag is reset, so the flag still covers the newly selected button, whichever of
// the two notifies first.
void panel_group_setting::OnSelectChanged(UiLib::TNotifyUI& msg) {
    auto* changed = dynamic_cast<UiLib::COptionUI*>(msg.pSender);
    if (!changed) return;
    pub::IImGroup* groups = services().group;
    const uint32_t id = group_.group_id();
    const std::wstring name = changed->GetName().GetData();
    const std::wstring group_name = changed->GetGroup().GetData();
    // In a group of options only the newly selected one speaks for the change.
    if (group_name == L"identify_verify") {
        if (!changed->IsSelected()) return;
        const wchar_t* names[] = {L"rdo_auth_allow_all", L"rdo_auth_authenticate", L"rdo_auth_deny_all"};
        // The position in names is also the value sent: rdo_auth_deny_all, at index 2, sends 2.
        for (int index = 0; index < 3; ++index)
            if (name == names[index] && !quiet_auth_ && groups)
                groups->EditGroupIdentityVerification(
                    id, static_cast<pub::IImGroup::GroupIdentityVerification>(index));
        quiet_auth_ = false;
    } else if (name == L"opt_message_setting") {
        if (!quiet_message_ && groups)
            changed->IsSelected() ? groups->SetupReminder(id) : groups->CancelReminder(id);
        quiet_message_ = false;
    } else if (group_name == L"public_attribute") {
        if (!changed->IsSelected()) return;
        if (!quiet_attribute_ && groups) {
            // The off button sends 1. What the on button sends depends on the group's type: 2 for
            // type 0, and 0 for other types.
            const int32_t value =
                name == L"rdo_attribute_public_off"
                    ? kAttributeSecret
                    : (group_.get_group_type() == kNormal ? kAttributePublic : kAttributeInner);
            groups->EditGroupAttribute(id, static_cast<pub::IImGroup::GroupAttribute>(value));
        }
        quiet_attribute_ = false;
    } else if (name == L"opt_invitation") {
        if (!quiet_invitation_ && groups)
            changed->IsSelected() ? groups->OpenGroupInvitation(id) : groups->CloseGroupInvitation(id);
        quiet_invitation_ = false;
    } else if (name == L"opt_set_forbid_talk") {
        // Just the layout follows the selection; the service is told from OnClick.
        UpdateChatPermissionLayout();
    } else {
        // A check box in a list row is recognised not by name but by climbing its parents to a
        // CForbidMembersItem. For an option outside such a row the loop runs out at the top and
        // nothing happens.
        for (UiLib::CControlUI* up = changed->GetParent(); up; up = up->GetParent()) {
            if (!dynamic_cast<CForbidMembersItem*>(up)) continue;
            auto* list = dynamic_cast<CGroupForbidListUI*>(owning_list(up));
            if (!list) return;
            list->update_header_check();
            const bool black = list == find(L"list_black_list");
            // The button follows the checks: enabled from the first checked row on, disabled again
            // at none.
            if (UiLib::CControlUI* cancel = find(black ? L"btn_cancel_forbid" : L"btn_cancel_talk"))
                cancel->SetEnabled(list->count_checked() > 0);
            return;
        }
    }
}

// Asks before mute-all toggles. At button-up the option still has its old state, so a selected
// option brings the question about ending the mute. Returning true lets the event go on; a refusal
// returns false, which stops it before the option changes.
bool panel_group_setting::OnForbidAllButtonUp(UiLib::TEventUI& event) {
    if (event.Type != UiLib::UIEVENT_BUTTONUP) return true;
    UiLib::COptionUI* forbid_all = option(L"opt_set_forbid_talk");
    if (!forbid_all) return true;
    const bool muted = forbid_all->IsSelected();
    return UiLib::MessageBoxW::Show(
               card_.GetHWND(),
               card_text(muted ? L"msgbox_text_close_forbid_all" : L"msgbox_text_open_forbid_all").c_str(),
               card_text(muted ? L"msgbox_title_close_forbid_all" : L"msgbox_title_open_forbid_all").c_str(),
               2, 2) == UiLib::MessageBoxW::MBR_FIRST;
}

void panel_group_setting::DoAddBlackList() {
    add_to_list(which::black);
}

void panel_group_setting::DoAddWhiteList() {
    add_to_list(which::white);
}

// Checks the limit, works out who may not be chosen, opens the picker with the listed rows, then
// sends those newly chosen. If the group or its members are not loaded, it requests them, sets the
// list's waiting flag and returns; on_members then has it run again.
void panel_group_setting::add_to_list(which kind) {
    const bool black = kind == which::black;
    kx::statebank_wrapper* data = services().global_data;
    if (!data || !data->tribe_mgr) return;
    const uint32_t id = group_.group_id();
    const int32_t limit = list_maximum(black);
    const int32_t count =
        black ? data->tribe_mgr->get_tribe_list_a_size(id) : data->tribe_mgr->get_tribe_list_b_size(id);
    // With a limit of 200, a list of 200 is refused before the picker opens and a list of 199 goes
    // on.
    if (count >= limit) {
        UiLib::MessageBoxW::Show(card_.GetHWND(), card_text(L"msgbox_text_forbid_list_limit").c_str(),
                                 card_text(L"msgbox_title").c_str(), 1, 2);
        return;
    }
    const int32_t role = group_.get_my_role();
    bool& waits = black ? black_waits_ : white_waits_;
    auto* excluded = new kx::istr2str_map_impl;
    kx::iface_holder<kx::istr2str_map> held_excluded(excluded);
    // Owner and managers are kept out of the choice when a manager adds to either list, or the
    // owner to the white one. That needs the members' roles, so only this branch requires the
    // member list. For the black list the owner excludes just himself, which leaves managers open
    // to be muted.
    if (role == kManager || (role == kOwner && !black)) {
        auto* facade = ask_module<pub::IImGroup>(kx::module_ids::svcbridge, pub::IImGroup::interface_name);
        if (!facade) {
            QEL_LOG(kErrorLevel, black ? L"panel_group_setting::DoAddBlackList() query IImGroup failed!"
                                       : L"panel_group_setting::DoAddWhiteList() query IImGroup failed!");
            return;
        }
        kx::iface_holder<pub::IImGroup> held_facade(facade);
        glb::itribe_info* record = nullptr;
        // An uncached group is requested itself, an incomplete one has its members requested, and
        // both end this call. The flag stays set until a member result for this group arrives or a
        // later attempt finds the members loaded.
        if (!data->tribe_mgr->get_tribe_copy(id, &record) || !record) {
            facade->GetGroupInfo(id, 1);
            waits = true;
            return;
        }
        kx::iface_holder<glb::itribe_info> held(record);
        if (!record->get_full_flag()) {
            facade->GetGroupMembers(id, 0);
            waits = true;
            return;
        }
        // The members are here, so an earlier wait is settled; left set, the flag would reopen the
        // picker at the next member result.
        waits = false;
        if (glb::itribe_member_info_list* members = record->members) {
            members->lock();
            kx::interface_lock hold(members);
            for (members->move_first(); !members->is_end(); members->move_next()) {
                glb::itribe_member_info* member = members->value();
                if (!member || (member->member_identity != kOwner && member->member_identity != kManager))
                    continue;
                // A manager already muted stays listed (and fixed) rather than excluded.
                if (black && record->is_in_list_a(member->user_id)) continue;
                excluded->insert(std::to_wstring(member->user_id).c_str(),
                                 record->GetTribeMemberName(member->user_id, false).c_str(), false);
            }
        }
    } else if (role == kOwner) {
        // The name is copied inside its own block, so that the lock on the user manager ends there
        // and is not held while the picker is open.
        std::wstring own_name;
        {
            glb::iuser_mgr* users = data->user_mgr.get();
            users->lock();
            kx::interface_lock hold(users);
            if (users->user) own_name = kx::istr_text(users->user->nickname);
        }
        excluded->insert(std::to_wstring(card_.get_my_user_id()).c_str(), own_name.c_str(), false);
    } else {
        // Other roles may add to neither list, so no picker opens.
        return;
    }
    auto* listed = new kx::istr2str_map_impl;
    kx::iface_holder<kx::istr2str_map> held_listed(listed);
    // Taken from the rows on screen rather than from the cache, so the picker starts from what the
    // user sees.
    if (auto* list = dynamic_cast<CGroupForbidListUI*>(find(black ? L"list_black_list" : L"list_white_list")))
        for (int i = 0; i < list->GetCount(); ++i)
            if (auto* row = dynamic_cast<CForbidMembersItem*>(list->GetItemAt(i)))
                listed->insert(row->get_id().c_str(), row->get_name().c_str(), false);
    kx::istr2str_map* chosen = nullptr;
    choose_user_panel_impl picker;
    const bool confirmed_choice =
        picker.choose_tribe_users(card_.GetHWND(), nullptr, listed, excluded, kUserIdEntries, limit, false,
                                  std::to_wstring(id).c_str(), &chosen);
    kx::iface_holder<kx::istr2str_map> held_chosen(chosen);
    if (!confirmed_choice || !chosen) return;
    pub::IImGroup::UserNumbers fresh;
    {
        glb::itribe_mgr* groups = data->tribe_mgr.get();
        // The lists may have changed while the picker was open, so they are looked up now, under
        // one lock for the whole loop. The block ends that lock before the service is called.
        groups->lock();
        kx::interface_lock hold(groups);
        for (chosen->move_first(); !chosen->is_end(); chosen->move_next()) {
            const auto user = static_cast<uint32_t>(std::wcstoul(chosen->key(), nullptr, 10));
            const bool on_list =
                black ? groups->is_in_tribe_list_a(id, user) : groups->is_in_tribe_list_b(id, user);
            // Example: 5 and 7 are on the list and 5, 7 and 9 are chosen, so 9 alone is sent.
            // Leaving 5 out of the choice does not take it off the list; that is done by
            // cancel_from_list.
            if (!on_list) fresh.push_back(user);
        }
    }
    if (fresh.empty()) {
        QEL_LOG(kInfoLevel, black ? L"panel_group_setting::DoAddBlackList: list empty"
                                  : L"panel_group_setting::DoAddWhiteList: list empty");
        return;
    }
    // No rows are added here: they are refilled when the success event reaches on_list_changed.
    if (pub::IImGroup* groups = services().group)
        black ? groups->AddBlacklist(id, fresh, 0) : groups->AddWhitelist(id, fresh);
}

void panel_group_setting::DoCancelForbid() {
    cancel_from_list(which::black);
}

void panel_group_setting::DoCancelTalk() {
    cancel_from_list(which::white);
}

// Takes the checked rows off one list once the user confirms. Ids and the first name are copied
// out of the rows beforehand, so the request does not depend on the rows after the box has been
// open.
void panel_group_setting::cancel_from_list(which kind) {
    const bool black = kind == which::black;
    auto* list = dynamic_cast<CGroupForbidListUI*>(find(black ? L"list_black_list" : L"list_white_list"));
    if (!list) return;
    pub::IImGroup::UserNumbers ids;
    std::wstring first_name;
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* row = dynamic_cast<CForbidMembersItem*>(list->GetItemAt(i));
        // A disabled check does not count even when it is set, which keeps a manager from lifting
        // the entries of managers.
        if (!row || !row->is_checked() || !row->is_check_enabled()) continue;
        if (ids.empty()) first_name = row->get_name();
        ids.push_back(static_cast<uint32_t>(std::wcstoul(row->get_id().c_str(), nullptr, 10)));
    }
    if (ids.empty()) {
        QEL_LOG(kInfoLevel, black ? L"panel_group_setting::DoCancelForbid: list empty"
                                  : L"panel_group_setting::DoCancelTalk: list empty");
        return;
    }
    UiLib::CDuiString text;
    // The language entry is a format string that has to take a string first and an int second.
    // With two rows checked it gets the first row's name and 2.
    text.Format(card_text(black ? L"msgbox_text_cancel_forbid" : L"msgbox_text_cancel_talk").c_str(),
                first_name.c_str(), static_cast<int>(ids.size()));
    if (!confirmed(card_.GetHWND(), text.GetData(),
                   black ? L"msgbox_title_cancel_forbid" : L"msgbox_title_cancel_talk", 2))
        return;
    if (pub::IImGroup* groups = services().group)
        black ? groups->RemoveBlacklist(group_.group_id(), ids)
              : groups->RemoveWhitelist(group_.group_id(), ids);
}

void panel_group_setting::DoExitGroup() {
    kx::statebank_wrapper* data = services().global_data;
    glb::itribe_info* record = nullptr;
    // The group is looked up when this deferred call runs, not at the click. If it cannot be had
    // by then, a log line is written and no question is asked.
    if (!data || !data->tribe_mgr || !data->tribe_mgr->get_tribe_copy(group_.group_id(), &record) ||
        !record) {
        QEL_LOG(kExitLogLevel, L"void panel_group_setting::DoExitGroup() get_tribe_info fail, clan_id = %u",
                group_.group_id());
        return;
    }
    kx::iface_holder<glb::itribe_info> held(record);
    // The question depends on the group's leave setting: a nonzero leave_notify_state picks the
    // notify_all text, zero the notify_manager one. init_controls requests the notice settings for
    // plain members too, so that this value is at hand.
    const wchar_t* key = record->leave_notify_state != 0 ? L"msgbox_exit_group_notify_all"
                                                         : L"msgbox_exit_group_notify_manager";
    if (!confirmed(card_.GetHWND(), card_text(key), L"msgbox_title_exit_tribe", 4)) return;
    if (auto* people = ask_module<peoplepane::ipeoplepane>(kx::module_ids::peoplepane,
                                                           peoplepane::ipeoplepane::interface_name)) {
        // The people pane takes the group id as decimal text. The page itself changes nothing
        // here, and the interface is released by hand after the call.
        people->exit_tribe(std::to_wstring(group_.group_id()).c_str());
        people->release();
    }
}

// OnClick leads here when the group record gives the viewer the owner's role; the other roles go
// to DoExitGroup.
void panel_group_setting::DoRemoveGroup() {
    kx::statebank_wrapper* data = services().global_data;
    glb::itribe_info* record = nullptr;
    if (!data || !data->tribe_mgr || !data->tribe_mgr->get_tribe_copy(group_.group_id(), &record) ||
        !record) {
        QEL_LOG(kExitLogLevel, L"void panel_group_setting::DoRemoveGroup() get_tribe_info fail, clan_id = %u",
                group_.group_id());
        return;
    }
    kx::iface_holder<glb::itribe_info> held(record);
    UiLib::CDuiString text;
    // Both arguments are strings, the id included, so the language entry needs two string
    // placeholders. The temporary strings live until the end of the statement, which covers the
    // call.
    text.Format(card_text(L"msgbox_remove_group").c_str(), kx::istr_text(record->tribe_name).c_str(),
                std::to_wstring(record->tribe_id).c_str());
    // The record is still held while the box is open, and a refusal returns before the people pane
    // is asked for.
    if (!confirmed(card_.GetHWND(), text.GetData(), L"msgbox_title_dissolve_tribe", 4)) return;
    if (auto* people = ask_module<peoplepane::ipeoplepane>(kx::module_ids::peoplepane,
                                                           peoplepane::ipeoplepane::interface_name)) {
        people->dissolve_tribe(std::to_wstring(group_.group_id()).c_str());
        people->release();
    }
}

}  // namespace qel::popkit
