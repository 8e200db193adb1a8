/*
 * Fills and maintains the group card's member list, and lets the viewer add members, mute them or
 * act on one through a context menu. The list control pulls its rows from this page: rows_ holds
 * them sorted, UpdateMemberList rebuilds them from the group record, and move_member shifts a
 * single row when a role changes. Adding members may have to wait for the full member list, which
 * add_waits_for_members_ remembers until on_members resumes it. Role changes and removals are
 * passed on through the card's own events.
 */
#include "popkit/panel_group_member.h"

#include <algorithm>
#include <utility>
#include <vector>
#include <uilib/label.h>
#include <uilib/language.h>
#include <uilib/list.h>
#include <uilib/message_box.h>
#include <uilib/window.h>

#include "interface/container_impl.h"
#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/map_walk.h"
#include "interface/module_ids.h"
#include "interface/pub/iimgroup.h"
#include "popkit/choose_user_panel_impl.h"
#include "popkit/dlg_info_group.h"
#include "popkit/listitem_group_member.h"
#include "popkit/plugin_services.h"
#include "popkit/text_values.h"

namespace qel::popkit {

namespace {

namespace ev = kx::events;
constexpr int32_t kInfoLevel = QEL_BUG | QEL_LM_INFO;
// kManager and kInner share the value 1 but not a meaning: kManager is compared with member roles,
// kInner with a group's tribe_type.
constexpr int32_t kOwner = 2, kManager = 1, kInner = 1;
constexpr int32_t kDirectoryTab = 2, kAllTabs = 31, kUserIdEntries = 1;

std::wstring card_text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"info_card", key).GetData();
}

// The name a member row shows, read from the member at hand: its alias, else its nickname. Only
// a member with neither is asked of the group, which knows where else a name is found.
std::wstring member_display_name(glb::itribe_info& group, glb::itribe_member_info& member) {
    // An empty text is skipped like a null one: alias "" and nickname "abc" give "abc".
    for (kx::istr* text : {member.member_alias, member.nick_name})
        if (text && text->c_str() && *text->c_str()) return text->c_str();
    return group.GetTribeMemberName(member.user_id, false);
}

// The message text an event carries as its second object; null when it carries none.
kx::istr* carried_text(UiLib::EventArgs& args) {
    auto* param = static_cast<kx::event_param*>(args.lpParam);
    // The dynamic_cast gives null when obj2 is of another kind, and an istr without a buffer
    // counts as no text, so callers need a single null test.
    auto* text = param ? dynamic_cast<kx::istr*>(param->obj2) : nullptr;
    return text && text->c_str() ? text : nullptr;
}


}  // namespace

panel_group_member::panel_group_member(dlg_info_group& card) : group_page_base(card) {}

panel_group_member::~panel_group_member() {
    // The list calls back into this object for its rows, so it must forget the page before the
    // page goes. The life token tells whether the list still exists; list_ alone would dangle if
    // the control had been destroyed first.
    if (!list_alive_.expired()) list_->SetRowSource(nullptr);
}

int panel_group_member::GetRowHeight(int) {
    return listitem_group_member::row_height;
}

// Uses the group and role stored by the last rebuild, so they match the rows they were stored
// with. The index is not checked and has to lie below the size of rows_, which is why changes to
// rows_ are reported to the list.
void panel_group_member::BindRow(UiLib::CControlUI* row, int index) {
    static_cast<listitem_group_member*>(row)->show(group_id_, rows_[static_cast<size_t>(index)], viewer_role_);
}

const UiLib::CNotifyPump::MessageMap* panel_group_member::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"click", nullptr, &panel_group_member::OnClick),
                                 On(L"menu", nullptr, &panel_group_member::OnMenu)}};
    return &map;
}

void panel_group_member::init_controls() {
    // A layout without the list leaves list_ null; the methods that touch the list test for that.
    list_ = dynamic_cast<UiLib::CListUI*>(find(L"list_member"));
    if (list_) {
        list_alive_ = list_->GetLifeToken();
        list_->SetRowSource(this);
    }
    on_module_event(ev::EVT_USER_FACE_CHANGED, &panel_group_member::on_face_changed);
    // Related events share one handler, which tells them apart by args.id where it matters.
    for (int32_t id : {ev::EVT_GROUP_MEMBER_ADDED, ev::EVT_GROUP_MEMBER_REMOVED,
                       ev::EVT_GROUP_MEMBER_IDENTITY_CHANGED, ev::EVT_GROUP_MANAGER_CANCELED})
        on_module_event(static_cast<UiLib::UINT>(id), &panel_group_member::on_members_changed);
    for (int32_t id : {ev::EVT_GROUP_INFO_CHANGED, ev::EVT_GET_GROUP_INFO_RESULT})
        on_module_event(static_cast<UiLib::UINT>(id), &panel_group_member::on_group_changed);
    for (int32_t id :
         {ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS, ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED})
        on_module_event(static_cast<UiLib::UINT>(id), &panel_group_member::on_members);
    on_module_event(ev::EVT_SETUP_GROUP_MANAGER_RESULT, &panel_group_member::on_manager_refused);
    on_module_event(ev::EVT_INVITE_USERS_JOIN_GROUP_RESULT, &panel_group_member::on_invited);
    on_module_event(ev::EVT_GET_USER_GROUPS_SUCCESS, &panel_group_member::on_groups_loaded);
}

void panel_group_member::toast(const std::wstring& text, UiLib::UINT duration) const {
    card_.ShowToastText(text.c_str(), duration, 16, 0xFFFFFFFF, 5, {0, 0}, {7, 7, 7, 7});
}

void panel_group_member::UpdateMemberList() {
    // get_group_info hands over a reference: the early return releases it by hand, and past that
    // point the holder does.
    glb::itribe_info* record = group_.get_group_info();
    if (!record || !list_) {
        if (record) record->release();
        return;
    }
    kx::iface_holder<glb::itribe_info> held(record);
    UiLib::CDuiString count;
    // The language entry is the format string and must take the count as its one argument.
    count.Format(card_text(L"group_member_count").c_str(), record->get_member_count());
    set_text(L"label_member_count", count.GetData());
    int32_t viewer = 0;
    // A viewer not found among the members counts as role 0 and then sees the add button only if
    // open_invitation is 1.
    if (!record->get_member_role(static_cast<uint32_t>(card_.get_my_user_id()), &viewer)) viewer = 0;
    if (UiLib::CControlUI* add = find(L"btn_add_member"))
        add->SetVisible(viewer == kOwner || viewer == kManager || record->open_invitation == 1);
    // The selected member stays selected where the new order puts it.
    const member_row* selected = current_row();
    // The id is copied now because selected points into rows_, whose contents are replaced below.
    // Zero stands for no selection and skips the search.
    const uint32_t selected_user = selected ? selected->user_id : 0;
    // Stored along with the rows for BindRow; move_member also compares group_id_ and refuses rows
    // built for another group.
    group_id_ = record->tribe_id;
    viewer_role_ = viewer;
    std::vector<member_row> rows;
    if (glb::itribe_member_info_list* members = record->members) {
        // The member list stays locked while it is walked. Rows are collected in a local vector,
        // so rows_ changes only once they are complete and sorted.
        members->lock();
        kx::interface_lock hold(members);
        rows.reserve(static_cast<size_t>(std::max(0, members->size())));
        kx::for_each_entry(*members, [&](uint32_t, glb::itribe_member_info* member) {
            // The face path starts empty on a rebuild and is set when on_face_changed hears of
            // that user.
            if (member)
                rows.push_back(member_row{member->user_id, member->member_identity,
                                          member_display_name(*record, *member), L""});
        });
    }
    sort_member_rows(rows);
    rows_.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    // Stays -1 when the selected member has left. Example: user 42 was in row 3 and now sorts to
    // row 5, so the list is told 5.
    int now_selected = -1;
    for (size_t i = 0; selected_user && i < rows_.size(); ++i)
        if (rows_[i].user_id == selected_user) now_selected = static_cast<int>(i);
    list_->RowsChanged(now_selected);
}

// The event names a user and no group, so the user is looked for among the rows. The search ends
// at the first match, and just that row is reported as changed.
void panel_group_member::on_face_changed(UiLib::EventArgs& args) {
    auto* path = reinterpret_cast<kx::istr*>(args.lParam);
    if (!path || !path->c_str() || !list_) return;
    const uint32_t user = static_cast<uint32_t>(args.wParam);
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].user_id == user) {
            rows_[i].face = path->c_str();
            list_->RowChanged(static_cast<int>(i));
            return;
        }
    }
}

// wParam is the group and, for the two role events, lParam is the user. A role change is first
// tried as a single-row move; other changes, or a refused move, rebuild the list.
void panel_group_member::on_members_changed(UiLib::EventArgs& args) {
    if (static_cast<uint32_t>(args.wParam) != group_.group_id()) return;
    const bool role_changed = args.id == static_cast<UiLib::UINT>(ev::EVT_GROUP_MEMBER_IDENTITY_CHANGED) ||
                              args.id == static_cast<UiLib::UINT>(ev::EVT_GROUP_MANAGER_CANCELED);
    // read_group has to come first, because both ways of refreshing read the group afterwards.
    // When it fails the rows stay as they are, but the card events below are still posted.
    if (group_.read_group() && !(role_changed && move_member(static_cast<uint32_t>(args.lParam))))
        UpdateMemberList();
    // The settings page listens for these events. The user id travels in wParam so that it can
    // tell the viewer's own role change from another member's.
    if (role_changed)
        card_.card_events().PostEvent(card_role_changed, static_cast<UiLib::WPARAM>(args.lParam), 0);
    else if (args.id == static_cast<UiLib::UINT>(ev::EVT_GROUP_MEMBER_REMOVED))
        card_.card_events().PostEvent(card_members_removed, 0, 0);
}

void panel_group_member::on_group_changed(UiLib::EventArgs&) {
    request_members(L"panel_group_member::OnEventGroupInfoChanged query IImGroup failed!");
}

void panel_group_member::on_groups_loaded(UiLib::EventArgs&) {
    // Fetched merely to learn whether the group is known; the reference is dropped at once.
    glb::itribe_info* record = group_.get_group_info();
    if (!record) return;
    record->release();
    request_members(L"panel_group_member::OnEventGetUserGroups query IImGroup failed!");
}

void panel_group_member::on_members(UiLib::EventArgs& args) {
    if (static_cast<uint32_t>(args.wParam) != group_.group_id()) return;
    if (args.id == static_cast<UiLib::UINT>(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED)) {
        toast(UiLib::CLanguageUI::GetString(L"common", L"group_member_load_failed").GetData(), 1000);
        // A failure also cancels the waiting add, so that a later, unrelated load does not open
        // the picker unasked.
        add_waits_for_members_ = false;
        return;
    }
    if (!group_.read_group()) return;
    UpdateMemberList();
    if (add_waits_for_members_) {
        // Cleared before the picker opens, so that another member answer arriving meanwhile does
        // not open a second one.
        add_waits_for_members_ = false;
        ChooseNewMembers();
    }
}

void panel_group_member::on_invited(UiLib::EventArgs& args) {
    const uint32_t request = static_cast<uint32_t>(args.wParam);
    // Results of invitations sent from elsewhere are ignored: the id has to be one that
    // ChooseNewMembers stored.
    if (std::find(invitations_.begin(), invitations_.end(), request) == invitations_.end()) return;
    kx::istr* text = carried_text(args);
    if (!text) return;
    // An lParam of 200 shows the text in a message box; other values show it as a toast.
    if (args.lParam == 200)
        UiLib::MessageBoxW::Show(card_.GetHWND(), text->c_str(), card_text(L"msgbox_title").c_str(), 1, 2);
    else
        toast(text->c_str(), 2000);
}

void panel_group_member::on_manager_refused(UiLib::EventArgs& args) {
    if (static_cast<uint32_t>(args.wParam) != group_.group_id()) return;
    if (kx::istr* text = carried_text(args)) toast(text->c_str(), 2000);
}

void panel_group_member::OnClick(UiLib::TNotifyUI& msg) {
    if (msg.pSender->GetName() == L"btn_add_member") later([this] { DoAddMember(); });
}

// The picker is given the present members, so the complete member list is needed first. With it at
// hand the picker opens now; otherwise the members are requested and on_members continues when
// they arrive.
void panel_group_member::DoAddMember() {
    glb::itribe_info* record = group_.get_group_info();
    if (!record) return;
    kx::iface_holder<glb::itribe_info> held(record);
    if (record->get_full_flag()) {
        ChooseNewMembers();
        return;
    }
    // The wait is recorded only when request_members reports success; otherwise some later load
    // would open the picker for a click long past.
    if (request_members(L"panel_group_member::DoAddMember query IImGroup failed!"))
        add_waits_for_members_ = true;
}

// Works in four stages: gather the present members, let the user pick, drop those who are members
// by now, send the rest. An early return sends nothing.
void panel_group_member::ChooseNewMembers() {
    add_waits_for_members_ = false;
    auto* people = ask_module<peoplepane::ipeoplepane>(kx::module_ids::peoplepane,
                                                       peoplepane::ipeoplepane::interface_name);
    glb::itribe_info* record = group_.get_group_info();
    // One of the two references may have been obtained without the other, so they are tested and
    // released separately.
    if (!people || !record) {
        if (people) people->release();
        if (record) record->release();
        return;
    }
    kx::iface_holder<peoplepane::ipeoplepane> held_people(people);
    kx::iface_holder<glb::itribe_info> held(record);
    auto* present = new kx::istr2str_map_impl;
    kx::iface_holder<kx::istr2str_map> held_present(present);
    if (glb::itribe_member_info_list* members = record->members) {
        members->lock();
        kx::interface_lock hold(members);
        // Present members go to the picker as pairs of id and name, keyed by the user id in
        // decimal text.
        for (members->move_first(); !members->is_end(); members->move_next())
            present->insert(std::to_wstring(members->key()).c_str(),
                            record->GetTribeMemberName(members->key(), false).c_str(), false);
    }
    kx::statebank_wrapper* data = services().global_data;
    // Without a loaded configuration the limit falls back to 1000.
    const int32_t maximum = data && data->cfg_read_mgr ? data->cfg_read_mgr->tribe_member_max : 1000;
    kx::istr2str_map* chosen = nullptr;
    choose_user_panel_impl picker;
    bool confirmed = false;
    // For a group of type kInner the picker gets the directory tab and a list holding the group's
    // enter_id; for other types it gets kAllTabs and no such list.
    if (record->tribe_type == kInner) {
        auto* ents = new kx::ivec_uint32_impl;
        ents->push_back(record->enter_id);
        confirmed = picker.choose_users_ex(card_.GetHWND(), nullptr, present, nullptr, kDirectoryTab,
                                           kUserIdEntries, maximum, false, &chosen, ents, false);
        ents->release();
    } else {
        confirmed = picker.choose_users(card_.GetHWND(), present, kAllTabs, kUserIdEntries, maximum, false,
                                        &chosen, 0, true);
    }
    // Taken into a holder before the result is tested, so a map handed out along with a refusal is
    // released too.
    kx::iface_holder<kx::istr2str_map> held_chosen(chosen);
    if (!confirmed || !chosen) return;
    // The group may have changed while the picker was open: membership is read again.
    glb::itribe_info* current = group_.get_group_info();
    if (!current) return;
    kx::iface_holder<glb::itribe_info> held_current(current);
    auto* fresh = new kx::ivec_str_impl;
    kx::iface_holder<kx::ivec_str> held_fresh(fresh);
    // Example: with members 10 and 11 and a choice of 10, 11 and 12, fresh holds 12 alone.
    for (chosen->move_first(); !chosen->is_end(); chosen->move_next())
        if (!current->has_member(decimal(chosen->key()))) fresh->push_back(chosen->key());
    if (fresh->size() == 0) return;
    // A result of 0 is treated as no request; another id is kept so that on_invited recognises the
    // answer.
    if (const uint32_t request = people->add_tribe_members(std::to_wstring(current->tribe_id).c_str(), fresh))
        invitations_.push_back(request);
}

void panel_group_member::OnMenu(UiLib::TNotifyUI&) {
    // The menu entries act on the selected row, so without one no menu opens.
    if (!current_row()) return;
    UiLib::POINT at{0, 0};
    UiLib::GetCursorPos(&at);
    menu_keeper_.Popup(L"popkit/info_card/menu_group_member.xml", at, 1);
}

namespace {

// The list's order: `compare_member_rows`, members equal in it in no particular order.
bool member_before(const member_row& a, const member_row& b) {
    return compare_member_rows(a.role, a.name, b.role, b.name) < 0;
}

}  // namespace

// Moves one row to its new place after a role change, and returns false when the caller must
// rebuild instead. The viewer's own change is refused because it also affects the add button and
// the role that rows are bound with.
bool panel_group_member::move_member(uint32_t user) {
    glb::itribe_info* record = group_.get_group_info();
    if (!record || !list_) {
        if (record) record->release();
        return false;
    }
    kx::iface_holder<glb::itribe_info> held(record);
    glb::itribe_member_info* member = nullptr;
    if (user == static_cast<uint32_t>(card_.get_my_user_id()) || group_id_ != record->tribe_id ||
        !record->get_member_info(user, &member) || !member)
        return false;
    kx::iface_holder<glb::itribe_member_info> held_member(member);
    member_row changed{user, member->member_identity, member_display_name(*record, *member), L""};
    // The member's row is among the rows of its name in one of the few bands of one role.
    auto row = rows_.end();
    // The event does not tell the old role, so the bands are searched in turn until the user id
    // turns up. This relies on rows of one role lying together.
    for (auto band = rows_.begin(); band != rows_.end() && row == rows_.end();) {
        // Only role and name take part in the comparison, so the probe's id can be 0. Members with
        // equal names are then told apart by user id.
        const member_row probe{0, band->role, changed.name, L""};
        const auto band_end = std::partition_point(band, rows_.end(), [&](const member_row& r) { return r.role == band->role; });
        const auto [first, last] = std::equal_range(band, band_end, probe, member_before);
        const auto found = std::find_if(first, last, [user](const member_row& r) { return r.user_id == user; });
        if (found != last) row = found;
        band = band_end;
    }
    // A member whose display name has changed since the rows were built is not found under the new
    // name, and the rebuild takes over.
    if (row == rows_.end()) return false;
    changed.face = row->face;
    const int from = static_cast<int>(row - rows_.begin());
    // The rows stay in order with the row's old place among them: its new place counts the row
    // itself when it lies after it.
    const int place = static_cast<int>(std::upper_bound(rows_.begin(), rows_.end(), changed, member_before) - rows_.begin());
    // Example: from 1 and place 4 give 3, since taking the row out shifts those behind it by one;
    // from 3 and place 1 stay at 1. The search above must run before the row is overwritten, as it
    // needs the rows still sorted.
    const int to = place > from ? place - 1 : place;
    *row = std::move(changed);
    rows_.move(static_cast<size_t>(from), static_cast<size_t>(to));
    // The selection follows its row, and the range ends one past the last touched row: a move from
    // 3 to 1 reports 1 and 4.
    list_->RowsChanged(UiLib::RowIndexAfterMove(list_->GetCurSel(), from, to), std::min(from, to),
                       std::max(from, to) + 1);
    return true;
}

// Null without a list, without a selection or for an index past the rows. The pointer goes into
// rows_, so it must not be kept across a change to them.
const member_row* panel_group_member::current_row() const {
    const int selected = list_ ? list_->GetCurSel() : -1;
    return selected >= 0 && static_cast<size_t>(selected) < rows_.size() ? &rows_[static_cast<size_t>(selected)] : nullptr;
}

// Hides the entries that do not fit the selected member; entries not named here are left as they
// are.
void panel_group_member::OnMenuItemInit(UiLib::CMenuElementUI* element) {
    const member_row* row = current_row();
    if (!element || !row) return;
    const std::wstring name = element->GetName().GetData();
    const uint32_t me = static_cast<uint32_t>(card_.get_my_user_id());
    const bool mine = row->user_id == me;
    kx::statebank_wrapper* data = services().global_data;
    if (mine && (name == L"menu_send_msg" || name == L"menu_add_friend")) element->SetVisible(false);
    if (name == L"menu_add_friend" && data && data->buddy_mgr &&
        data->buddy_mgr->FindFriend(row->user_id))
        element->SetVisible(false);
    if (name != L"menu_forbid_talk" && name != L"menu_unforbid_talk") return;
    const int32_t role = group_.get_my_role();
    // The owner may mute anyone else, a manager just members of role 0, and a plain member nobody.
    if (role == 0 || (role == kManager && row->role != 0) || mine) {
        element->SetVisible(false);
        return;
    }
    const bool muted =
        data && data->tribe_mgr && data->tribe_mgr->is_in_tribe_list_a(group_.group_id(), row->user_id);
    // One entry of the mute pair remains: menu_unforbid_talk for a muted member, menu_forbid_talk
    // for another. Without a tribe_mgr the member counts as not muted.
    if (name == L"menu_forbid_talk" && muted) element->SetVisible(false);
    if (name == L"menu_unforbid_talk" && !muted) element->SetVisible(false);
}

void panel_group_member::OnMenuItemClick(UiLib::LPCTSTR entry) {
    const member_row* row = current_row();
    if (!entry || !row) return;
    const std::wstring name = entry;
    // Copied first, since the row pointer would not survive a refresh of rows_.
    const uint32_t user = row->user_id;
    const uint32_t group = group_.group_id();
    kx::statebank_wrapper* data = services().global_data;
    if (name == L"menu_send_msg") {
        open_single_chat(user);
    } else if (name == L"menu_show_person_info") {
        show_user_card_of(user);
    } else if (name == L"menu_add_friend") {
        if (auto* people = ask_module<peoplepane::ipeoplepane>(kx::module_ids::peoplepane,
                                                               peoplepane::ipeoplepane::interface_name)) {
            people->show_search_buddy(std::to_wstring(user).c_str());
            people->release();
        }
    } else if (name == L"menu_forbid_talk" || name == L"menu_unforbid_talk") {
        if (!data || !data->tribe_mgr) return;
        const bool forbid = name == L"menu_forbid_talk";
        const int32_t maximum = data->cfg_read_mgr ? data->cfg_read_mgr->black_list_max : 200;
        // With the fallback limit of 200, a mute is turned down at 200 entries and goes on at 199.
        // Lifting a mute has no limit.
        if (forbid && data->tribe_mgr->get_tribe_list_a_size(group) >= maximum) {
            later([this] { ShowForbidLimit(); });
            return;
        }
        // Read again because the mute may have changed while the menu was open. A command that
        // would change nothing is just logged.
        const bool muted = data->tribe_mgr->is_in_tribe_list_a(group, user);
        pub::IImGroup* groups = services().group;
        if (forbid && !muted) {
            if (groups) groups->AddBlacklist(group, {user}, 0);
        } else if (!forbid && muted) {
            if (groups) groups->RemoveBlacklist(group, {user});
        } else if (forbid) {
            QEL_LOG(
                kInfoLevel,
                L"panel_group_member::OnMenuItemClick: menu_forbid_talk, member[%d] already forbid in group[%d]",
                static_cast<int32_t>(user), static_cast<int32_t>(group));
        } else {
            QEL_LOG(
                kInfoLevel,
                L"panel_group_member::OnMenuItemClick: menu_unforbid_talk, member[%d] already unforbid in "
                L"group[%d]",
                static_cast<int32_t>(user), static_cast<int32_t>(group));
        }
    }
}

void panel_group_member::ShowForbidLimit() {
    UiLib::MessageBoxW::Show(card_.GetHWND(), card_text(L"msgbox_text_forbid_member_limit").c_str(),
                             card_text(L"msgbox_title").c_str(), 1, 2);
}

}  // namespace qel::popkit
