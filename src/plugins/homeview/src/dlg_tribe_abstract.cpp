/*
 * Shows a tribe's summary: caption with member counts, type label, and a grid of member tiles
 * behind an add entry at index 0. set_tribe takes over a tribe record, may request missing data,
 * and rebuilds the grid. Answers and changes come back as events; most group events fetch a fresh
 * copy and pass through set_tribe again, while face, presence and user events update single tiles.
 * Adding members needs the full member list, so a click may wait in add_pending_ until the list
 * arrives. The page owns one reference to tribe_ and releases it when replacing it or closing.
 */
#include "homeview/dlg_tribe_abstract.h"

#include <algorithm>
#include <cwchar>
#include <set>
#include <uilib/button.h>
#include <uilib/dispatcher.h>
#include <uilib/label.h>
#include <uilib/message_box.h>
#include <uilib/paint_manager.h>
#include <uilib/window_impl_base.h>

#include "homeview/command_base.h"
#include "homeview/face_files.h"
#include "homeview/homeview_impl.h"
#include "homeview/member_item.h"
#include "homeview/page_slots.h"
#include "homeview/plugin_services.h"
#include "homeview/tribe_abstract_item.h"
#include "homeview/ui_texts.h"
#include "interface/container_impl.h"
#include "interface/directory_interface.h"
#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/popkit_interface.h"
#include "interface/pub/iimgroup.h"

namespace qel::homeview {

namespace {

namespace ev = kx::events;

constexpr int32_t kind_ordinary = 0;
constexpr int32_t kind_inner = 1;
constexpr int32_t role_manager = 1;
constexpr int32_t role_owner = 2;
constexpr int32_t presence_hidden = 3;
constexpr int32_t presence_offline = 4;

// Kinds 1 to 3 belong to an enterprise, so enter_id is used for them; kind 0 is the ordinary
// tribe.
bool enterprise_kind(int32_t kind) {
    return kind >= 1 && kind <= 3;
}

kx::statebank_wrapper* data() {
    return services().global_data;
}

// The UI configuration's limits of the tribe page (their defaults when the record is missing).
int32_t show_limit() {
    // A limit of 0 means no limit: reload_members, grid_limited and update_caption each test for 0
    // before comparing.
    return data() && data()->cfg_read_mgr ? data()->cfg_read_mgr->tribe_member_show_limit : 1000;
}

int32_t member_max() {
    return data() && data()->cfg_read_mgr ? data()->cfg_read_mgr->tribe_member_max : 1000;
}

int32_t presence_of(uint32_t user_id) {
    // Without a status manager everyone counts as offline, so a limited grid is filled by the
    // second pass of reload_members alone.
    return data() && data()->user_status_mgr ? data()->user_status_mgr->get_status(user_id) : presence_offline;
}

// Reads the name under the manager's lock and takes it as a string before unlocking, because the
// record is not held beyond the lock. An unknown enterprise gives an empty name, which
// set_type_label can still format.
std::wstring enterprise_name(uint32_t ent_id) {
    glb::ienterprise_mgr* ents = data() ? data()->enterprise_mgr.get() : nullptr;
    if (!ents) return {};
    ents->lock();
    glb::ienterprise_info* ent = ents->get_ent(ent_id, false);
    std::wstring name = ent ? kx::istr_text(ent->get_full_name()) : std::wstring();
    ents->unlock();
    return name;
}

UiLib::HWND page_window(UiLib::CPaintManagerUI* manager) {
    return manager ? manager->GetPaintWindow() : nullptr;
}

}  // namespace

dlg_tribe_abstract::dlg_tribe_abstract(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window)
    : VirtualWindowBase(manager, window), command_(std::make_shared<command_tribe>()) {}

dlg_tribe_abstract::~dlg_tribe_abstract() {
    // Events stop first, so that no handler can reach the command page or the tribe record while
    // these are taken down.
    events_.reset();
    if (command_ && command_->GetRoot()) RemoveVirtualWindow(command_.get());
    command_.reset();
    if (tribe_) tribe_->release();
}

const UiLib::CNotifyPump::MessageMap* dlg_tribe_abstract::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"click", nullptr, &dlg_tribe_abstract::OnClick),
                                 On(L"timer", nullptr, &dlg_tribe_abstract::OnTimer)}};
    return &map;
}

UiLib::CDuiString dlg_tribe_abstract::GetSkinFile() {
    return UiLib::CDuiString(L"homeview/tribe_abstract.xml");
}

// Supplies the grid class for the skin's MemberLayout element and null for any other name. The
// cast that sets grid_ depends on it; without the grid, reload_members and update_caption return
// early.
UiLib::CControlUI* dlg_tribe_abstract::CreateControl(UiLib::LPCTSTR name) {
    return name && std::wcscmp(name, L"MemberLayout") == 0 ? new CMemberLayoutUI : nullptr;
}

void dlg_tribe_abstract::DoInitVirtualWnd() {
    // Registered even if the root is missing; the handlers therefore check tribe_ and grid_
    // themselves.
    register_events();
    UiLib::CControlUI* root = GetRoot();
    if (!root) return;
    caption_ = dynamic_cast<UiLib::CLabelUI*>(root->FindControl(L"label_caption"));
    type_label_ = dynamic_cast<UiLib::CLabelUI*>(root->FindControl(L"label_tribe_type"));
    add_button_ = dynamic_cast<UiLib::CButtonUI*>(root->FindControl(L"btn_add_member"));
    grid_ = dynamic_cast<CMemberLayoutUI*>(root->FindControl(L"layout_content"));
    attach_page(*this, L"layout_command", command_.get());
}

// Binds event ids to member functions through one table. Several ids can share a handler, which
// then looks at args.id to tell them apart, as on_group_members and on_user_info do.
void dlg_tribe_abstract::register_events() {
    using handler = void (dlg_tribe_abstract::*)(UiLib::EventArgs&);
    const std::pair<int32_t, handler> rows[] = {
        {ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS, &dlg_tribe_abstract::on_group_members},
        {ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED, &dlg_tribe_abstract::on_group_members},
        {ev::EVT_USER_FACE_CHANGED, &dlg_tribe_abstract::on_face_changed},
        {ev::EVT_MY_FACE_CHANGED, &dlg_tribe_abstract::on_face_changed},
        {ev::EVT_USER_STATUS_UPDATE, &dlg_tribe_abstract::on_presence},
        {ev::EVT_CONTACT_INFO_CHANGED, &dlg_tribe_abstract::on_user_info},
        {ev::EVT_USER_INFO_CHANGED, &dlg_tribe_abstract::on_user_info},
        {ev::EVT_GET_ENT_USER_INFO_RESULT, &dlg_tribe_abstract::on_user_info},
        {ev::EVT_GET_GROUP_MEMBER_SUCCESS, &dlg_tribe_abstract::on_member_fetched},
        {ev::EVT_GROUP_MEMBER_REMOVED, &dlg_tribe_abstract::on_group_changed},
        {ev::EVT_GROUP_MEMBER_ADDED, &dlg_tribe_abstract::on_group_changed},
        {ev::EVT_GROUP_MEMBER_LIST_CHANGED, &dlg_tribe_abstract::on_group_changed},
        {ev::EVT_GROUP_MEMBER_IDENTITY_CHANGED, &dlg_tribe_abstract::on_group_changed},
        {ev::EVT_GROUP_MANAGER_CANCELED, &dlg_tribe_abstract::on_group_changed},
        {ev::EVT_GROUP_INFO_CHANGED, &dlg_tribe_abstract::on_group_changed},
        {ev::EVT_IM_SESSION_ENDED, &dlg_tribe_abstract::on_connection_lost},
        {ev::WM_GLB_IM2UI_IM_DISCNNT, &dlg_tribe_abstract::on_connection_lost},
        {ev::EVT_INVITE_USERS_JOIN_GROUP_RESULT, &dlg_tribe_abstract::on_invitation_result},
        {ev::WM_GLB_SVCBRIDGE_GET_ENT_INFO_SUCCESS, &dlg_tribe_abstract::on_ent_info},
        {ev::EVT_GET_USER_GROUPS_SUCCESS, &dlg_tribe_abstract::on_user_groups},
    };
    // A page built again registers anew; the set it replaces removes its own.
    events_ = std::make_unique<kx::event_handlers>(get_event_center());
    for (const auto& [id, on] : rows)
        events_->add(static_cast<UiLib::UINT>(id), [this, on](UiLib::EventArgs& args) { (this->*on)(args); });
}

// Filters group events down to the tribe on display. A true result also guarantees that tribe_ is
// set, which on_member_fetched relies on.
bool dlg_tribe_abstract::shows(uintptr_t tribe_id) const {
    return tribe_ && static_cast<uint32_t>(tribe_id) == tribe_->tribe_id;
}

// Gives the caller a new copy with a reference to release or to pass to set_tribe. Null means no
// tribe, no manager or a failed lookup, and callers then keep the present record.
glb::itribe_info* dlg_tribe_abstract::fresh_copy() const {
    glb::itribe_mgr* tribes = data() ? data()->tribe_mgr.get() : nullptr;
    glb::itribe_info* copy = nullptr;
    if (!tribe_ || !tribes || !tribes->get_tribe_copy(tribe_->tribe_id, &copy)) return nullptr;
    return copy;
}

// Takes the larger of the loaded list and the recorded count, because the list may be incomplete:
// 120 loaded members with a recorded count of 500 give 500.
uint32_t dlg_tribe_abstract::member_total() const {
    if (!tribe_) return 0;
    const int32_t listed = tribe_->get_member_count();
    return static_cast<uint32_t>(std::max(listed, tribe_->member_count));
}

// Tells whether the grid shows just part of the tribe. GetCount includes the add entry: 100 tiles
// plus the entry make 101, below 500 members, so the grid is limited; with all 80 of 80 members
// shown, 81 is not below 80.
bool dlg_tribe_abstract::grid_limited() const {
    return show_limit() != 0 && grid_ && static_cast<uint32_t>(grid_->GetCount()) < member_total();
}

// Makes record the displayed tribe and rebuilds the page. With load set, missing card data and
// members are requested and come back as events. The event handlers pass false, since asking again
// on every answer could keep requests going in a circle.
void dlg_tribe_abstract::set_tribe(glb::itribe_info* record, bool load) {
    if (!record) return;
    // The page owns the one reference the caller handed over.
    if (tribe_) tribe_->release();
    tribe_ = record;
    // A delayed rebuild still pending is pointless now, because reload_members runs at the end of
    // this method.
    if (grid_ && IVirtualWindow::GetPaintManager()) IVirtualWindow::GetPaintManager()->KillTimer(grid_, reload_timer);
    const bool of_enterprise = enterprise_kind(tribe_->tribe_type);
    command_->set_target(of_enterprise ? static_cast<int32_t>(tribe_->enter_id) : 0,
                         std::to_wstring(tribe_->tribe_id).c_str());
    command_->set_kind(command_tribe_kind);
    if (load) {
        auto* group = find_plugin<pub::IImGroup>(kx::module_ids::svcbridge);
        if (group) {
            if (!tribe_->card_loaded) group->GetGroupInfo(tribe_->tribe_id, 1);
            if (!tribe_->get_full_flag()) group->GetGroupMembers(tribe_->tribe_id, 0);
            group->release();
        }
    }
    // The name can still be empty at this point; on_ent_info sets the label again when the
    // enterprise data arrives.
    set_type_label(of_enterprise ? enterprise_name(tribe_->enter_id) : std::wstring());
    reload_members();
}

// Uses the tribe kind as index into the text keys, so a new kind needs both a key here and a wider
// range check. The ordinary text is used as it is; the other three have the enterprise name filled
// in.
void dlg_tribe_abstract::set_type_label(const std::wstring& ent_name) {
    if (!tribe_ || !type_label_) return;
    static const wchar_t* const keys[] = {L"group_type_normal", L"group_type_inner", L"group_type_all",
                                          L"group_type_depart"};
    const int32_t kind = tribe_->tribe_type;
    if (kind < 0 || kind > 3) return;
    const std::wstring text = language_text(L"frame_chat", keys[kind]);
    type_label_->SetText((kind == kind_ordinary ? text : fill_format(text, ent_name)).c_str());
}

// Rebuilds the tiles from tribe_ and then refreshes add entry and caption. Removal runs from the
// back and stops at one item, because index 0 is the add entry and must survive.
void dlg_tribe_abstract::reload_members() {
    if (!tribe_ || !grid_) return;
    while (grid_->GetCount() > 1) grid_->Remove(grid_->GetItemAt(grid_->GetCount() - 1));
    const int32_t limit = show_limit();
    // Compares with the total rather than the loaded list, so a tribe known to be large is treated
    // as limited even while few of its members are loaded.
    const bool limited = limit != 0 && static_cast<uint32_t>(limit) < member_total();
    const uint32_t me = my_user_id();
    std::set<uint32_t> shown;
    // A null record is skipped without being entered in shown, so it uses up none of the limit.
    const auto add_tile = [&](uint32_t user, glb::itribe_member_info* member) {
        if (!member) return;
        shown.insert(user);
        grid_->add(new tribe_abstract_item(*member, tribe_->GetTribeMemberName(user, false)));
    };
    if (glb::itribe_member_info_list* members = tribe_->members) {
        members->lock();
        // Under a limit the online members come first, the signed-in user also while hidden.
        for (members->move_first(); !members->is_end(); members->move_next()) {
            // With a limit of 3 and members A offline, B online, C offline, D online, E offline,
            // this pass takes B and D. The second pass adds A and stops at 3, leaving out C and E.
            if (limited && static_cast<int32_t>(shown.size()) >= limit) break;
            const uint32_t user = members->key();
            const int32_t presence = presence_of(user);
            // A hidden member counts as offline to others, so hidden users are not given away by
            // appearing among the online ones.
            const bool online = presence != presence_offline && (presence != presence_hidden || user == me);
            if (!limited || online) add_tile(user, members->value());
        }
        // Fills the places left with members not yet shown. Without a limit the first pass has
        // taken everyone, and this loop ends at once.
        for (members->move_first(); limited && !members->is_end() && static_cast<int32_t>(shown.size()) < limit;
             members->move_next())
            if (!shown.count(members->key())) add_tile(members->key(), members->value());
        members->unlock();
    }
    show_add_entry();
    update_caption();
}

// Decides whether the add entry shows. Just kinds 0 and 1 can offer it; there it is visible to
// owner and managers, and to others if the invitation flag is 1. An ordinary member without that
// flag does not see it, and if the signed-in user has no member record the visibility stays as it
// was.
void dlg_tribe_abstract::show_add_entry() {
    UiLib::CControlUI* entry = grid_ && grid_->GetCount() > 0 ? grid_->GetItemAt(0) : nullptr;
    if (!entry || !tribe_) return;
    if (tribe_->tribe_type != kind_ordinary && tribe_->tribe_type != kind_inner) {
        entry->SetVisible(false);
        return;
    }
    const glb::itribe_member_info* mine = tribe_->find_member(my_user_id());
    const int32_t role = mine ? mine->member_identity : 0;
    if (role == role_owner || role == role_manager)
        entry->SetVisible(true);
    else if (tribe_->member_invitation_flag == 1)
        entry->SetVisible(true);
    else if (mine)
        entry->SetVisible(false);
}

// Sorts the grid and rebuilds the caption from the tiles, so it must run after tiles or their
// status changed.
void dlg_tribe_abstract::update_caption() {
    if (!tribe_ || !grid_) return;
    const int32_t limit = show_limit();
    grid_->sort(grid_limited());
    const int online = grid_->count_online();
    const uint32_t total = member_total();
    const std::wstring name = kx::istr_text(tribe_->tribe_name);
    // More members online than the grid shows: the count says so.
    const bool more = limit != 0 && online == limit && static_cast<uint32_t>(limit) < total;
    const std::wstring counts = L"(" + std::to_wstring(online) + (more ? L"+/" : L"/") + std::to_wstring(total) + L")";
    if (caption_) caption_->SetText((name + counts).c_str());
}

// Searches from index 1, past the add entry. Null is a normal result, because a limited grid
// leaves members without a tile.
tribe_abstract_item* dlg_tribe_abstract::tile_of(uint32_t user_id) const {
    for (int i = 1; grid_ && i < grid_->GetCount(); ++i)
        if (auto* tile = dynamic_cast<tribe_abstract_item*>(grid_->GetItemAt(i)); tile && tile->user_id() == user_id)
            return tile;
    return nullptr;
}

void dlg_tribe_abstract::OnClick(UiLib::TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::wstring name = msg.pSender->GetName().str();
    if (name == L"btn_add_member") {
        msg.pSender->SetEnabled(false);
        // The step runs after the click was handled; a page gone meanwhile skips it.
        const std::weak_ptr<void> alive = GetRoot() ? GetRoot()->GetLifeToken() : std::weak_ptr<void>();
        UiLib::Dispatcher::Post([this, alive] {
            if (!alive.expired()) DoAddMember();
        });
        msg.pSender->SetEnabled(true);
        return;
    }
    if (name != L"btn_head") return;
    // The head buttons share one name, so the tile that owns the clicked one is found by asking
    // each in turn.
    for (int i = 1; grid_ && i < grid_->GetCount(); ++i) {
        auto* tile = dynamic_cast<CMemberItemUI*>(grid_->GetItemAt(i));
        if (!tile || !tile->is_head_button(msg.pSender)) continue;
        if (homeview_impl* view = services().view) view->show_user_view(std::to_wstring(tile->user_id()), tile->name());
        return;
    }
}

void dlg_tribe_abstract::OnTimer(UiLib::TNotifyUI& msg) {
    if (msg.pSender != grid_ || msg.wParam != reload_timer) return;
    // Killed before the rebuild, so that one SetTimer from on_presence leads to one rebuild
    // instead of a repeating one.
    IVirtualWindow::GetPaintManager()->KillTimer(grid_, reload_timer);
    reload_members();
}

// Opens the picker at once if the member list is complete. Otherwise it requests the list and sets
// add_pending_, and on_group_members continues when the answer arrives. The picker needs the
// complete list to know who is already in the tribe.
void dlg_tribe_abstract::DoAddMember() {
    if (!tribe_) return;
    if (tribe_->get_full_flag()) {
        add_members();
        return;
    }
    auto* group = find_plugin<pub::IImGroup>(kx::module_ids::svcbridge);
    if (!group) {
        QEL_LOG_ERROR(L"panel_group_member::DoAddMember query IImGroup failed!");
        return;
    }
    group->GetGroupMembers(tribe_->tribe_id, 0);
    group->release();
    add_pending_ = true;
}

// Lets the user pick people and sends the new ones as one request. Plugins, maps and vectors
// obtained here are reference counted, and each way out must release what it holds.
void dlg_tribe_abstract::add_members() {
    // Cleared before the picker opens, so a member list arriving meanwhile does not open a second
    // one.
    add_pending_ = false;
    if (!tribe_ || (tribe_->tribe_type != kind_ordinary && tribe_->tribe_type != kind_inner)) return;
    auto* people = find_plugin<peoplepane::ipeoplepane>(kx::module_ids::peoplepane);
    auto* picker = find_plugin<popkit::ichoose_user_panel>(kx::module_ids::popkit);
    if (!people || !picker) {
        // One of the two plugins may have been found even though the other was not.
        if (people) people->release();
        if (picker) picker->release();
        return;
    }
    // Maps the id of each current member to the display name; the picker receives it as the people
    // already present.
    auto* present = new kx::istr2str_map_impl;
    if (glb::itribe_member_info_list* members = tribe_->members) {
        members->lock();
        for (members->move_first(); !members->is_end(); members->move_next())
            present->insert(std::to_wstring(members->key()).c_str(),
                            tribe_->GetTribeMemberName(members->key(), false).c_str(), false);
        members->unlock();
    }
    kx::istr2str_map* chosen = nullptr;
    const UiLib::HWND parent = page_window(IVirtualWindow::GetPaintManager());
    bool confirmed = false;
    // An inner tribe limits the choice by passing its enterprise id; an ordinary one uses the
    // general picker.
    if (tribe_->tribe_type == kind_inner) {
        auto* ents = new kx::ivec_uint32_impl;
        ents->push_back(tribe_->enter_id);
        confirmed = picker->choose_users_ex(parent, nullptr, present, nullptr, 2, 1, member_max(), false, &chosen, ents,
                                            false);
        ents->release();
    } else {
        confirmed = picker->choose_users(parent, present, 31, 1, member_max(), 0, &chosen, 0, 1);
    }
    // The tribe may have changed while the picker was open: members are read again.
    if (confirmed && chosen && tribe_) {
        auto* fresh = new kx::ivec_str_impl;
        for (chosen->move_first(); !chosen->is_end(); chosen->move_next()) {
            const uint32_t user = static_cast<uint32_t>(std::wcstoul(chosen->key(), nullptr, 10));
            // Drops people who are already members by now, for instance those who joined while the
            // picker was open.
            if (!tribe_->has_member(user)) fresh->push_back(chosen->key());
        }
        // A nonzero request number is kept so that on_invitation_result can tell this page's
        // requests from those made elsewhere.
        if (const uint32_t request = people->add_tribe_members(std::to_wstring(tribe_->tribe_id).c_str(), fresh))
            requests_.push_back(request);
        fresh->release();
    }
    if (chosen) chosen->release();
    present->release();
    picker->release();
    people->release();
}

// Just sends the request; the answer comes through on_group_members, which updates the page.
void dlg_tribe_abstract::ask_group_members() {
    if (!tribe_) return;
    if (auto* group = find_plugin<pub::IImGroup>(kx::module_ids::svcbridge)) {
        group->GetGroupMembers(tribe_->tribe_id, 0);
        group->release();
    }
}

void dlg_tribe_abstract::show_toast(const std::wstring& text, UiLib::UINT duration_ms) {
    if (UiLib::WindowImplBase* window = GetWindowBase())
        window->ShowToastText(text.c_str(), duration_ms, 16, 0xFFFFFFFF, 5, UiLib::POINT{0, 0}, UiLib::RECT{7, 7, 7, 7});
}

// Handles both outcomes of a member list request. On success the fresh copy is set before
// add_members runs, so the picker starts from the new list.
void dlg_tribe_abstract::on_group_members(UiLib::EventArgs& args) {
    if (!shows(args.wParam)) return;
    if (args.id == static_cast<UiLib::UINT>(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED)) {
        show_toast(language_text(L"common", L"group_member_load_failed"), 1000);
        // A failed load also drops the waiting add, otherwise the picker would pop up at some
        // later, unrelated load.
        add_pending_ = false;
        return;
    }
    if (glb::itribe_info* copy = fresh_copy()) set_tribe(copy, false);
    if (add_pending_) add_members();
}

void dlg_tribe_abstract::on_face_changed(UiLib::EventArgs& args) {
    const uint32_t user = args.id == static_cast<UiLib::UINT>(ev::EVT_MY_FACE_CHANGED)
                              ? my_user_id()
                              : static_cast<uint32_t>(args.wParam);
    const std::wstring file = kx::istr_text(args.lParam);
    // Fewer than two items means that just the add entry, or nothing, is in the grid.
    if (!args.lParam || !grid_ || grid_->GetCount() < 2) return;
    for (int i = 1; i < grid_->GetCount(); ++i)
        if (auto* tile = dynamic_cast<CMemberItemUI*>(grid_->GetItemAt(i)); tile && tile->user_id() == user)
            tile->SetHeaderImage(file);
}

// wParam points to a list of user ids, read under its lock. A complete grid gets its tiles updated
// in place and one caption refresh at the end. A limited grid has to choose its tiles anew, since
// someone now online may have no tile yet.
void dlg_tribe_abstract::on_presence(UiLib::EventArgs& args) {
    auto* users = reinterpret_cast<kx::ivec_uint32*>(args.wParam);
    if (!users || !tribe_ || !grid_) return;
    const bool limited = grid_limited();
    bool updated = false;
    users->lock();
    for (users->move_first(); !users->is_end(); users->move_next()) {
        const uint32_t user = users->get();
        if (limited) {
            // A large grid is rebuilt once, 30 s after the last change of a member.
            if (!tribe_->has_member(user)) continue;
            UiLib::CPaintManagerUI* manager = IVirtualWindow::GetPaintManager();
            // Restarting the timer merges bursts: changes at 0 s and 20 s lead to one rebuild at
            // 50 s. One matching member is enough, so the loop ends here.
            manager->KillTimer(grid_, reload_timer);
            manager->SetTimer(grid_, reload_timer, reload_delay_ms);
            break;
        }
        if (tribe_abstract_item* tile = tile_of(user)) {
            tile->UpdateStatus();
            updated = true;
        }
    }
    users->unlock();
    if (updated) update_caption();
}

// Each kind of tribe listens to its own source: ordinary tribes to contact changes and the user's
// own info, enterprise tribes to the enterprise result. The user number comes from my_user_id,
// wParam or lParam accordingly.
void dlg_tribe_abstract::on_user_info(UiLib::EventArgs& args) {
    if (!tribe_) return;
    uint32_t user = 0;
    if (args.id == static_cast<UiLib::UINT>(ev::EVT_USER_INFO_CHANGED)) {
        if (tribe_->tribe_type != kind_ordinary) return;
        user = my_user_id();
    } else if (args.id == static_cast<UiLib::UINT>(ev::EVT_CONTACT_INFO_CHANGED)) {
        if (tribe_->tribe_type != kind_ordinary) return;
        user = static_cast<uint32_t>(args.wParam);
    } else {
        if (!enterprise_kind(tribe_->tribe_type)) return;
        user = static_cast<uint32_t>(args.lParam);
    }
    glb::itribe_member_info* member = tribe_->find_member(user);
    // Without both a member record and a tile there is nothing on display to update.
    tribe_abstract_item* tile = member ? tile_of(user) : nullptr;
    if (!tile) return;
    glb::iuser_lst_mgr* users = data() ? data()->user_lst_mgr.get() : nullptr;
    bool cached = false;
    if (users) {
        users->lock();
        if (glb::iuser_info* record = users->find_user(user, true, true)) {
            // The new nickname goes into the member record first, because set_member below is
            // given that same record.
            member->nick_name->assign(kx::istr_text(record->nickname).c_str());
            cached = true;
        }
        users->unlock();
    }
    if (cached) tile->SetHeaderImage(user_face_file(user));
    tile->set_member(member, tribe_->GetTribeMemberName(user, false));
}

// Refreshes one tile after a single member was fetched. It swaps the tribe record directly instead
// of calling set_tribe, which would rebuild the entire grid for one person. If no copy can be had,
// the old record is used.
void dlg_tribe_abstract::on_member_fetched(UiLib::EventArgs& args) {
    if (!shows(args.wParam)) return;
    if (glb::itribe_info* copy = fresh_copy()) {
        tribe_->release();
        tribe_ = copy;
    }
    const auto user = static_cast<uint32_t>(args.lParam);
    glb::itribe_member_info* member = tribe_->find_member(user);
    tribe_abstract_item* tile = tile_of(user);
    if (!member || !tile) return;
    glb::iuser_lst_mgr* users = data() ? data()->user_lst_mgr.get() : nullptr;
    bool cached = false;
    if (users) {
        users->lock();
        cached = users->find_user(user, false, false) != nullptr;
        users->unlock();
    }
    // The picture is refreshed just for users found in the user list, and after that list has been
    // unlocked.
    if (cached) tile->SetHeaderImage(user_face_file(user));
    tile->set_member(member, tribe_->GetTribeMemberName(user, false));
}

// Membership, role and group info changes can affect tiles, add entry and caption alike, so the
// page is rebuilt from a fresh copy. If no copy is available it stays as it is.
void dlg_tribe_abstract::on_group_changed(UiLib::EventArgs& args) {
    if (!shows(args.wParam)) return;
    if (glb::itribe_info* copy = fresh_copy()) set_tribe(copy, false);
}

void dlg_tribe_abstract::on_connection_lost(UiLib::EventArgs&) {
    // Rebuilding reads each presence again, so tiles and online count follow the lost connection.
    reload_members();
}

void dlg_tribe_abstract::on_invitation_result(UiLib::EventArgs& args) {
    const auto request = static_cast<uint32_t>(args.wParam);
    // Results of requests that add_members did not send from this page are ignored.
    if (std::find(requests_.begin(), requests_.end(), request) == requests_.end()) return;
    const auto* param = static_cast<kx::event_param*>(args.lpParam);
    const std::wstring text = param ? kx::istr_text(static_cast<kx::istr*>(param->obj2)) : std::wstring();
    if (text.empty()) return;
    // A result of 200 is shown in a message box that belongs to the page's window, any other as a
    // toast for 2 seconds. An empty text was already filtered out above.
    if (args.lParam == 200)
        UiLib::MessageBoxW::Show(page_window(IVirtualWindow::GetPaintManager()), text.c_str(),
                                 language_text(L"homeview", L"msgbox_title").c_str(), 1, 0);
    else
        show_toast(text, 2000);
}

void dlg_tribe_abstract::on_ent_info(UiLib::EventArgs& args) {
    // Matters just for a tribe whose label contains this enterprise's name; an ordinary tribe has
    // none.
    if (!tribe_ || !enterprise_kind(tribe_->tribe_type) || static_cast<uint32_t>(args.wParam) != tribe_->enter_id)
        return;
    const auto* param = static_cast<kx::event_param*>(args.lpParam);
    if (!param || (!param->shared1 && !param->shared2 && !param->obj1)) {
        QEL_LOG_INFO(L"dlg_tribe_abstract::OnEventGetEntInfo(): lpParam null");
        return;
    }
    // The bridge stored the enterprise before it announced it: its name is the directory's now.
    set_type_label(enterprise_name(tribe_->enter_id));
}

// When the user's groups have been loaded, the members of the displayed tribe are requested again;
// without a tribe nothing is sent.
void dlg_tribe_abstract::on_user_groups(UiLib::EventArgs&) {
    ask_group_members();
}

}  // namespace qel::homeview
