/*
 * Fills the member list shown beside a group chat and keeps it current as group data and presence
 * change. Rebuild reads a copy of the group record, lets choose_member_rows pick who is listed and
 * gives each pick a row with its own clone of the member; UpdateHeader then sorts and counts the
 * rows and UpdateForbidIcons marks the muted ones. OnInit binds the controls, builds the list and
 * then subscribes to events, which either rebuild everything or touch one row found by row_of.
 * Rebuild stores limit_ and member_count_, from which list_cut tells whether members are left out,
 * and in that case on_presence schedules a rebuild instead of updating rows. Menu actions start
 * from the selected row and leave as host calls, module calls or posted events.
 */
#include "talkpane/panel_tribe_right.h"

#include <uilib/button.h>
#include <uilib/dispatcher.h>
#include <uilib/label.h>
#include <uilib/language.h>
#include <uilib/message_box.h>
#include <uilib/paint_manager.h>
#include <uilib/tab_layout.h>
#include <uilib/window.h>

#include "talkpane/global_reads.h"
#include "talkpane/group_records.h"
#include "interface/container_impl.h"
#include "interface/event_ids.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/popkit_interface.h"
#include "interface/pub/iimgroup.h"
#include "interface/statebank_wrapper.h"
#include "talkpane/event_router.h"
#include "talkpane/local_events.h"
#include "talkpane/panel_host.h"
#include "talkpane/plugin_services.h"
#include "talkpane/session_lookups.h"
#include "talkpane/session_records.h"
#include "talkpane/toolbar_menu_rules.h"
#include "talkpane/util.h"

namespace qel::talkpane {

namespace ev = kx::events;
namespace ids = kx::module_ids;

namespace {

constexpr int kRowHeight = 34;
constexpr int kRoleWidth = 24;
constexpr int kIconSize = 18;
constexpr int kPageLoading = 0;
constexpr int kPageIncomplete = 1;
constexpr int kPageMembers = 2;

std::wstring lang(const wchar_t* group, const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(group, key).GetData();
}

// An 18-pixel square centred in the role label's width and the row's height.
std::wstring icon_image(const wchar_t* file) {
    // With the current constants left is (24 - 18) / 2 = 3 and top is (34 - 18) / 2 = 8, giving
    // dest='3,8,21,26'.
    const int left = (kRoleWidth - kIconSize) / 2;
    const int top = (kRowHeight - kIconSize) / 2;
    return std::wstring(L"file='") + file + L"' dest='" + std::to_wstring(left) + L"," +
           std::to_wstring(top) + L"," + std::to_wstring(left + kIconSize) + L"," +
           std::to_wstring(top + kIconSize) + L"'";
}

// The strings are built on first use and live until the program ends, so returning a reference is
// fine. Anything but 2 yields the manager picture, which is why SetRoleIcon lets only 1 and 2
// through.
const std::wstring& role_image(int32_t role) {
    static const std::wstring manager = icon_image(L"public/icon_group/icon_manager.png");
    static const std::wstring master = icon_image(L"public/icon_group/icon_master.png");
    return role == 2 ? master : manager;
}

const std::wstring& forbid_image(int32_t role) {
    static const std::wstring staff = icon_image(L"public/icon_group/icon_staff_forbid.png");
    static const std::wstring manager = icon_image(L"public/icon_group/icon_manager_forbid.png");
    return role == 1 ? manager : staff;
}

// Falls back to 4 when the status manager is not available, so callers need no check of their own.
int32_t presence_of(uint32_t user) {
    auto* data = services().global_data;
    return data && data->user_status_mgr ? data->user_status_mgr->get_status(user) : 4;
}

}  // namespace

// ---- row ----

listitem_user_group::listitem_user_group(glb::itribe_member_info& member, int32_t chat_type,
                                         std::wstring display_name)
    : chat_type_(chat_type),
      display_name_(std::move(display_name)),
      name_key_(member_name_key_of(display_name_, local_search_pinyin)) {
    // The row keeps a clone because the record belongs to the group copy that Rebuild drops when
    // it returns. If cloning fails member_ stays empty, and member_id() and role() then both
    // answer 0. This has to come before SetName and SetRoleIcon, which read the member.
    glb::itribe_member_info* copy = nullptr;
    if (member.clone(&copy)) member_.reset(copy);
    // Named after the member, as the contacts tab's rows are after the friend.
    SetName((L"member_" + std::to_wstring(member_id())).c_str());
    SetFixedHeight(kRowHeight);
    // For other chat types role_ stays null, and both icon setters then do nothing.
    if (chat_type_ == 3) {
        role_ = new UiLib::CLabelUI;
        role_->SetFixedWidth(kRoleWidth);
        role_->SetPadding(UiLib::RECT{4, 0, 2, 0});
        Add(role_);
        SetRoleIcon(role());
    }
    head_ = new UiLib::CLabelUI;
    head_->SetFixedWidth(24);
    head_->SetFixedHeight(24);
    head_->SetAttribute(L"borderround", L"2,2");
    // The top padding of 5 centres the 24-pixel picture in the 34-pixel row: 5 + 24 + 5.
    head_->SetPadding(UiLib::RECT{0, 5, 10, 0});
    Add(head_);
    name_ = new UiLib::CLabelUI;
    name_->SetTextColor(0xff333333);
    name_->SetTextPadding(UiLib::RECT{0, 0, 10, 0});
    Add(name_);
    Refresh();
}

listitem_user_group::~listitem_user_group() = default;

uint32_t listitem_user_group::member_id() const {
    return member_ ? member_->user_id : 0;
}
int32_t listitem_user_group::role() const {
    return member_ ? member_->member_identity : 0;
}

// Replaces the data only; the labels keep their old text and pictures until Refresh is called. A
// failed clone leaves the previous member in place while the name still changes.
void listitem_user_group::set_member(glb::itribe_member_info& member, std::wstring display_name) {
    glb::itribe_member_info* copy = nullptr;
    if (member.clone(&copy)) member_.reset(copy);
    // The sort key is recomputed only for a changed name, and before the move on the next line
    // empties display_name.
    if (display_name != display_name_) name_key_ = member_name_key_of(display_name, local_search_pinyin);
    display_name_ = std::move(display_name);
}

// Judges by the presence_ cached in the last UpdatePresence, so a status change has no effect here
// until that has run.
bool listitem_user_group::shown_online() const {
    return member_shown_online(member_row_facts{member_id(), role(), presence_, {}}, groups::my_number());
}

member_row_facts listitem_user_group::facts() const {
    return {member_id(), role(), presence_, name_key_};
}

// Also serves to take a mute mark off again, since SetForbidIcon draws on the same label. Values
// other than 0, 1 and 2 leave the current icon and tooltip untouched.
void listitem_user_group::SetRoleIcon(int32_t value) {
    if (!role_ || chat_type_ != 3) return;
    if (value == 0) {
        role_->SetBkImage(L"");
        role_->SetToolTip(L"");
    } else if (value == 1 || value == 2) {
        role_->SetBkImage(role_image(value).c_str());
        role_->SetToolTip(lang(L"frame_chat", value == 1 ? L"group_manager" : L"group_master").c_str());
    }
}

// Swaps the picture alone, so the tooltip set by SetRoleIcon still names the member's role.
void listitem_user_group::SetForbidIcon(int32_t value) {
    if (role_) role_->SetBkImage(forbid_image(value).c_str());
}

// The grey flag is worked out anew on each call, so presence_ must be up to date before the
// picture is set.
void listitem_user_group::SetHeadImage(const std::wstring& path) {
    if (!head_) return;
    std::wstring image = L"file='" + path + L"' zoomalg='bilinear'";
    if (!shown_online()) image += L" gray='true'";
    head_->SetBkImage(image.c_str());
}

// Stores the new presence_ first because SetHeadImage, called at the end, greys the picture
// according to it. Setting the head picture again is therefore needed even when its path has not
// changed.
void listitem_user_group::UpdatePresence() {
    presence_ = presence_of(member_id());
    auto* data = services().global_data;
    const bool has_record = data && data->user_status_mgr && data->user_status_mgr->find_status(member_id());
    if (head_ && has_record) {
        const std::wstring icon = get_status_icon(std::to_wstring(member_id()), 0);
        // The status icon is drawn over the lower right of the 24-pixel head, in a box 9 wide and
        // 11 high. A user without a status record gets no new overlay.
        head_->SetAttribute(L"foreimage", (L"file='" + icon + L"' dest='14,12,23,23'").c_str());
    }
    SetHeadImage(get_user_icon(std::to_wstring(member_id())));
}

void listitem_user_group::Refresh() {
    if (name_) {
        name_->SetText(display_name_.c_str());
        name_->SetToolTip(display_name_.c_str());
    }
    UpdatePresence();
    SetRoleIcon(role());
}

// A double click ends here and does not reach the base class; all other events go on to it.
void listitem_user_group::DoEvent(UiLib::TEventUI& event) {
    if (event.Type == UiLib::UIEVENT_DBLCLICK) {
        if (on_double_click) on_double_click(*this);
        return;
    }
    UiLib::CListContainerElementUI::DoEvent(event);
}

// ---- panel ----

panel_tribe_right::~panel_tribe_right() {
    // The timer is registered with the paint manager under list_, so it has to be removed there
    // before the panel goes away.
    if (auto* manager = GetPaintManager(); manager && list_ && rebuild_timer_set_)
        manager->KillTimer(list_, kRebuildTimer);
}

const UiLib::CNotifyPump::MessageMap* panel_tribe_right::GetMessageMap() const {
    // Built once and shared by all panels of this class. The first entry links to the base class's
    // map, which keeps its handlers reachable.
    static const MessageMap map{
        panel_base_right::GetMessageMap(),
        {On(L"click", nullptr, &panel_tribe_right::OnClick), On(L"menu", nullptr, &panel_tribe_right::OnMenu),
         On(L"timer", nullptr, &panel_tribe_right::OnTimer)}};
    return &map;
}

UiLib::CDuiString panel_tribe_right::GetSkinFile() {
    return UiLib::CDuiString(L"talkpane/panel_tribe_right.xml");
}

uint32_t panel_tribe_right::group_number() const {
    return groups::number_of(group_id_);
}

void panel_tribe_right::OnInit() {
    tab_content_ = find<UiLib::CTabLayoutUI>(L"tab_content");
    header_ = find<UiLib::CButtonUI>(L"btnHeader");
    list_ = find<UiLib::CListUI>(L"listMember");
    if (list_ && list_->GetList()) list_->GetList()->SetAttribute(L"scrollstepsize", L"80");
    // The controls must be bound by now, as both calls work on them. Rebuild(true) comes second
    // because it may replace the page chosen here with the loading page when the member list is
    // not yet full.
    UpdateTabPage();
    Rebuild(true);
    const auto this_group = [this](uintptr_t value) { return value == group_number(); };
    // The new picture's path arrives in lParam, and a null one is ignored. Members without a row,
    // such as those left out of a cut list, are skipped as well.
    handlers_.add(ev::EVT_USER_FACE_CHANGED, [this](UiLib::EventArgs& args) {
        if (auto* row = args.lParam ? row_of(static_cast<uint32_t>(args.wParam)) : nullptr)
            row->SetHeadImage(kx::istr_text(args.lParam));
    });
    handlers_.add(ev::EVT_MY_FACE_CHANGED, [this](UiLib::EventArgs& args) {
        if (auto* row = args.lParam ? row_of(groups::my_number()) : nullptr)
            row->SetHeadImage(kx::istr_text(args.lParam));
    });
    handlers_.add(ev::EVT_USER_STATUS_UPDATE, [this](UiLib::EventArgs& args) { on_presence(args); });
    // Looked up at each event instead of once, so it follows the current group record. Without a
    // record it gives -1, which matches none of the checks below and so refreshes nothing.
    const auto group_type = [this] {
        auto tribe = groups::tribe_copy(group_number());
        return tribe ? tribe->tribe_type : -1;
    };
    handlers_.add(ev::EVT_CONTACT_INFO_CHANGED, [this, group_type](UiLib::EventArgs& args) {
        if (group_type() == 0) RefreshMember(static_cast<uint32_t>(args.wParam));
    });
    handlers_.add(ev::EVT_USER_INFO_CHANGED, [this, group_type](UiLib::EventArgs&) {
        if (group_type() == 0) RefreshMember(groups::my_number());
    });
    // Here the user is in lParam, whereas the contact event above carries it in wParam. Types 1 to
    // 3 refresh from this event and type 0 from the two before it.
    handlers_.add(ev::EVT_GET_ENT_USER_INFO_RESULT, [this, group_type](UiLib::EventArgs& args) {
        const int32_t type = group_type();
        if (type >= 1 && type <= 3) RefreshMember(static_cast<uint32_t>(args.lParam));
    });
    for (UiLib::UINT id : {ev::EVT_GROUP_MEMBER_ADDED, ev::EVT_GROUP_MEMBER_REMOVED,
                           ev::EVT_GROUP_MEMBER_IDENTITY_CHANGED, ev::EVT_GROUP_MANAGER_CANCELED})
        handlers_.add(id, [this, this_group](UiLib::EventArgs& args) {
            if (!this_group(args.wParam)) return;
            // The host is refreshed before the list, and Rebuild gets false so that the list is
            // filled from whatever record is at hand without another request.
            if (panel_host* host = get_host()) host->host_refresh_session();
            Rebuild(false);
        });
    handlers_.add(ev::WM_GLB_IM2UI_IM_DISCNNT, [this](UiLib::EventArgs&) { Rebuild(false); });
    // Completes the request made by Rebuild(true) or fetch_members: UpdateTabPage leaves the
    // loading page and the rows are then built. Passing false matters, because a record that is
    // still not full would otherwise trigger the same request again.
    handlers_.add(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS, [this](UiLib::EventArgs& args) {
        if (std::to_wstring(static_cast<uint32_t>(args.wParam)) != group_id_) return;
        UpdateTabPage();
        if (panel_host* host = get_host()) host->host_refresh_session();
        Rebuild(false);
    });
    handlers_.add(ev::EVT_GROUP_INFO_CHANGED, [this, this_group](UiLib::EventArgs& args) {
        if (this_group(args.wParam)) Rebuild(false);
    });
    // Answers the request sent by CheckPermission. Only the icons depend on it, so the rows are
    // kept.
    handlers_.add(ev::EVT_GET_GROUP_CONVERSATION_PERMISSION_RESULT,
                  [this, this_group](UiLib::EventArgs& args) {
                      if (this_group(args.wParam)) UpdateForbidIcons();
                  });
    handlers_.add(ev::EVT_GET_GROUP_MEMBER_SUCCESS, [this, this_group](UiLib::EventArgs& args) {
        if (!this_group(args.wParam)) return;
        if (panel_host* host = get_host()) host->host_refresh_session();
        RefreshMember(static_cast<uint32_t>(args.lParam));
    });
    handlers_.add(ev::EVT_GET_USER_GROUPS_SUCCESS, [this](UiLib::EventArgs&) { fetch_members(); });
    CheckPermission();
}

// A missing group record is treated like one whose members are not fully loaded.
void panel_tribe_right::UpdateTabPage() {
    if (!tab_content_) return;
    auto tribe = groups::tribe_copy(group_number());
    tab_content_->SelectItem(tribe && tribe->get_full_flag() ? kPageMembers : kPageIncomplete);
}

void panel_tribe_right::fetch_members() {
    if (tab_content_) tab_content_->SelectItem(kPageLoading);
    if (auto* facade = services().group)
        facade->GetGroupMembers(group_number(), 0);
    else
        QEL_LOG_ERROR(L"panel_tribe_right::OnClick btn_reload query IImGroup failed!");
}

// Tells whether some members have no row. With a limit of 1000, 1500 members and 1000 rows the
// list is cut; a limit of 0 or less means it never counts as cut.
bool panel_tribe_right::list_cut() const {
    return list_ && limit_ > 0 && static_cast<uint32_t>(list_->GetCount()) < member_count_;
}

// With deferrable set, a group whose members are not fully loaded gets the loading page and a
// request, and the rows follow when the success event calls back with false. The old rows are gone
// in either case, so pointers to rows must not be kept across this call.
void panel_tribe_right::Rebuild(bool deferrable) {
    if (!list_) return;
    list_->RemoveAll();
    auto* data = services().global_data;
    // limit_ and member_count_ are set before the early returns, so list_cut never works with the
    // numbers of an earlier build.
    limit_ = data && data->cfg_read_mgr ? data->cfg_read_mgr->tribe_member_show_limit : 1000;
    auto tribe = groups::tribe_copy(group_number());
    member_count_ = tribe && tribe->members ? static_cast<uint32_t>(tribe->members->size()) : 0;
    if (!tribe) return;
    if (!tribe->get_full_flag() && deferrable) {
        if (tab_content_) tab_content_->SelectItem(kPageLoading);
        if (auto* facade = services().group) facade->GetGroupMembers(group_number(), 0);
        return;
    }
    // records and facts are filled in step, which lets one index from choose_member_rows address
    // both. Null records are skipped before either push to keep them aligned. The record pointers
    // are borrowed from tribe, which must stay alive until the rows have cloned them.
    std::vector<glb::itribe_member_info*> records;
    std::vector<member_row_facts> facts;
    if (auto* members = tribe->members) {
        for (members->move_first(); !members->is_end(); members->move_next()) {
            glb::itribe_member_info* record = members->value();
            if (!record) continue;
            records.push_back(record);
            // The name key stays empty at this stage; names come into play later, when
            // UpdateHeader sorts by the facts of the finished rows.
            facts.push_back({members->key(), record->member_identity, presence_of(members->key()), {}});
        }
    }
    const uint32_t me = groups::my_number();
    for (size_t index : choose_member_rows(facts, limit_, me)) {
        auto* row =
            new listitem_user_group(*records[index], 3, tribe->GetTribeMemberName(facts[index].id, false));
        row->on_double_click = [this](listitem_user_group& clicked) {
            if (panel_host* host = get_host()) host->host_open_chat(std::to_wstring(clicked.member_id()));
        };
        list_->Add(row);
    }
    // Both steps need the finished rows. New rows start with the plain role icon, so mute marks
    // have to be put on after each rebuild.
    UpdateHeader();
    UpdateForbidIcons();
}

// Sorts as well as writing the header, so call it whenever presence or membership changes the
// order. An empty list returns early and leaves the header text as it was.
void panel_tribe_right::UpdateHeader() {
    if (!list_ || list_->GetCount() == 0 || !header_) return;
    const uint32_t me = groups::my_number();
    const bool cut = list_cut();
    list_->SortItems([&](UiLib::CControlUI* a, UiLib::CControlUI* b) {
        const auto* ra = dynamic_cast<listitem_user_group*>(a);
        const auto* rb = dynamic_cast<listitem_user_group*>(b);
        if (!ra || !rb) return 0;
        const member_row_facts fa = ra->facts();
        const member_row_facts fb = rb->facts();
        // Turns the "comes before" test into the -1, 0 or 1 that SortItems expects by asking in
        // both directions. If neither row comes before the other they are equal, as is any pair
        // with an item that is not a member row.
        if (member_row_before(fa, fb, me, cut)) return -1;
        return member_row_before(fb, fa, me, cut) ? 1 : 0;
    });
    // Counts online members among the listed rows only, while member_count_ covers the whole
    // group.
    int32_t online = 0;
    for (int i = 0; i < list_->GetCount(); ++i)
        if (auto* row = dynamic_cast<listitem_user_group*>(list_->GetItemAt(i)); row && row->shown_online())
            ++online;
    header_->SetText(
        member_header_text(lang(L"frame_chat", L"group_member"), online, limit_, member_count_).c_str());
}

// Mute marks are for managers (1) and the master (2); for role 0 or an unknown role nothing is
// changed.
void panel_tribe_right::UpdateForbidIcons() {
    if (!list_) return;
    const uint32_t me = groups::my_number();
    const auto my_role = groups::my_role(group_number());
    if (!my_role || *my_role == 0) return;
    auto* data = services().global_data;
    if (!data || !data->tribe_mgr) return;
    // find_tribe hands out a raw pointer rather than a copy as tribe_copy does, so the manager is
    // locked before the lookup and while the rows are walked.
    data->tribe_mgr->lock();
    kx::interface_lock guard(data->tribe_mgr.get());
    glb::itribe_info* tribe = data->tribe_mgr->find_tribe(group_number());
    if (!tribe) return;
    for (int i = 0; i < list_->GetCount(); ++i) {
        auto* row = dynamic_cast<listitem_user_group*>(list_->GetItemAt(i));
        if (!row || (row->member_id() == me && *my_role == 2)) continue;
        const int32_t role = row->role();
        // A muted row with role 0 or 1 gets the mark, and a row no longer on the list gets its
        // role icon back. A listed row with role 2 fits neither branch and keeps its icon.
        if (tribe->is_in_list_a(row->member_id()) && (role == 0 || role == 1) && role <= *my_role)
            row->SetForbidIcon(role);
        else if (!tribe->is_in_list_a(row->member_id()))
            row->SetRoleIcon(role);
    }
}

void panel_tribe_right::CheckPermission() {
    const auto role = groups::my_role(group_number());
    auto* data = services().global_data;
    if (!role || (*role != 1 && *role != 2) || !data || !data->tribe_mgr) return;
    // A size of 0 cannot tell "not fetched yet" from "nobody muted", so both cases send the
    // request. A filled list is taken as it is.
    if (data->tribe_mgr->get_tribe_list_a_size(group_number()) != 0) return;
    if (auto* facade = services().group) facade->GetGroupConversationPermission(group_number());
}

// Scans the rows one by one and returns null for a member who is not listed, so callers must check
// the result.
listitem_user_group* panel_tribe_right::row_of(uint32_t user_id) const {
    if (!list_) return nullptr;
    for (int i = 0; i < list_->GetCount(); ++i)
        if (auto* row = dynamic_cast<listitem_user_group*>(list_->GetItemAt(i));
            row && row->member_id() == user_id)
            return row;
    return nullptr;
}

void panel_tribe_right::RefreshMember(uint32_t user_id) {
    auto* row = row_of(user_id);
    // Without a row the copy is skipped and tribe stays null, so the single check below also
    // guards the later uses of row.
    auto tribe = row ? groups::tribe_copy(group_number()) : nullptr;
    glb::itribe_member_info* record = nullptr;
    if (!tribe || !tribe->get_member_info(user_id, &record) || !record) return;
    held_interface<glb::itribe_member_info> held(record);
    const std::wstring name = tribe->GetTribeMemberName(user_id, false);
    // The shown name is written into the record before set_member clones it, so the row's clone
    // carries that name too. The row keeps its position, since nothing is sorted here.
    record->nick_name->assign(name.c_str());
    row->set_member(*record, name);
    row->Refresh();
}

// wParam carries a pointer to a list of user ids. Each listed user's row is updated in place, and
// the header is sorted and counted once at the end instead of once per user.
void panel_tribe_right::on_presence(UiLib::EventArgs& args) {
    auto* ids_list = reinterpret_cast<kx::ivec_uint32*>(args.wParam);
    if (!ids_list || !list_) return;
    bool changed = false;
    for (ids_list->move_first(); !ids_list->is_end(); ids_list->move_next()) {
        auto* row = row_of(ids_list->get());
        if (list_cut()) {
            // A cut list keeps its rows until the next rebuild decides who is shown.
            auto* manager = GetPaintManager();
            if (manager) {
                // Restarting the timer gathers bursts into one rebuild: updates at 0 and 6 seconds
                // lead to a single rebuild at 16 seconds. Returning inside the loop loses nothing,
                // because that rebuild reads the presence of all members again.
                manager->KillTimer(list_, kRebuildTimer);
                rebuild_timer_set_ = manager->SetTimer(list_, kRebuildTimer, 10000);
            }
            return;
        }
        if (!row) continue;
        row->UpdatePresence();
        changed = true;
    }
    if (changed) UpdateHeader();
}

void panel_tribe_right::OnTimer(UiLib::TNotifyUI& msg) {
    if (msg.pSender != list_ || msg.wParam != kRebuildTimer) return;
    // The timer would go on firing every 10 seconds, so it is stopped by hand. Clearing the flag
    // tells the destructor that nothing is left to remove.
    if (auto* manager = GetPaintManager()) manager->KillTimer(list_, kRebuildTimer);
    rebuild_timer_set_ = false;
    Rebuild(false);
}

void panel_tribe_right::OnClick(UiLib::TNotifyUI& msg) {
    if (msg.pSender && msg.pSender->GetName() == L"btn_reload") fetch_members();
}

void panel_tribe_right::OnMenu(UiLib::TNotifyUI&) {
    UiLib::POINT at{0, 0};
    UiLib::GetCursorPos(&at);
    menu_keeper_.Popup(L"talkpane/menu_member_list.xml", at, 1);
}

// The menu methods call this anew each time, so a click acts on the row selected at that moment,
// or on none if the selection is gone.
listitem_user_group* panel_tribe_right::selected_row() const {
    if (!list_ || list_->GetCurSel() < 0) return nullptr;
    return dynamic_cast<listitem_user_group*>(list_->GetItemAt(list_->GetCurSel()));
}

void panel_tribe_right::OnMenuItemInit(UiLib::CMenuElementUI* element) {
    auto* row = selected_row();
    if (!element || !row) return;
    auto* data = services().global_data;
    member_menu_facts facts;
    // Roles and mute state are read from the managers instead of the row, whose clone may be
    // older. Without a group manager the member counts as muted, the same rule that
    // OnMenuItemClick applies.
    facts.row_is_me = row->member_id() == groups::my_number();
    facts.my_role = groups::my_role(group_number());
    int32_t member_role = 0;
    if (data && data->tribe_mgr &&
        data->tribe_mgr->get_member_role(group_number(), row->member_id(), &member_role))
        facts.member_role = member_role;
    facts.member_is_friend = data && data->buddy_mgr && data->buddy_mgr->FindFriend(row->member_id());
    facts.member_muted =
        !data || !data->tribe_mgr || data->tribe_mgr->is_in_tribe_list_a(group_number(), row->member_id());
    // Items are only ever hidden here; one that passes keeps the visibility it came with.
    if (member_item_hidden(element->GetName().GetData(), facts)) element->SetVisible(false);
}

void panel_tribe_right::OnMenuItemClick(UiLib::LPCTSTR item) {
    auto* row = selected_row();
    if (!item || !row) return;
    const std::wstring name = item;
    const uint32_t member = row->member_id();
    const std::wstring member_text = std::to_wstring(member);
    panel_host* host = get_host();
    auto* data = services().global_data;
    const bool muted =
        !data || !data->tribe_mgr || data->tribe_mgr->is_in_tribe_list_a(group_number(), member);
    if (name == L"menu_member_open_chat") {
        if (host) host->host_open_chat(member_text);
    } else if (name == L"menu_member_at_") {
        if (host) host->host_insert_mention(member_text, row->display_name());
    } else if (name == L"menu_member_open_info_card") {
        if (auto cards = ask_module<popkit::dlg_info_card_interface>(ids::popkit))
            cards->show_user_card(member_text.c_str(), 0);
    } else if (name == L"menu_add_friend") {
        if (auto people = ask_module<peoplepane::ipeoplepane>(ids::peoplepane))
            people->show_search_buddy(member_text.c_str());
    } else if (name == L"menu_forbid_talk") {
        const int32_t muted_count =
            data && data->tribe_mgr ? data->tribe_mgr->get_tribe_list_a_size(group_number()) : 0;
        const int32_t maximum = data && data->cfg_read_mgr ? data->cfg_read_mgr->black_list_max : 200;
        // The limit is tested before the member's own state, so with 200 of 200 places taken even
        // a member who is already muted brings up the limit message.
        if (muted_count >= maximum) {
            const UiLib::HWND owner = host ? host->host_window() : nullptr;
            // Posted so that the box opens after this menu handler has returned. The lambda
            // captures the window handle and not this, so it does not depend on the panel still
            // existing.
            UiLib::Dispatcher::Post([owner] {
                UiLib::MessageBoxW::Show(owner,
                                         lang(L"frame_chat", L"msgbox_text_forbid_member_limit").c_str(),
                                         lang(L"frame_chat", L"msgbox_title").c_str(), 1, 2);
            });
        } else if (muted) {
            QEL_LOG_ERROR(
                L"panel_tribe_right::OnMenuItemClick: menu_forbid_talk, member[%d] already forbid in group[%ls]",
                static_cast<int>(member), group_id_.c_str());
        } else {
            // Muting is handed on as an event, and no icon changes here; the marks follow when
            // UpdateForbidIcons next runs.
            get_event_center().PostEvent(events::EVT_MEMBER_MUTE, group_number(), member, nullptr);
        }
    } else if (name == L"menu_unforbid_talk") {
        if (!muted)
            QEL_LOG_ERROR(
                L"panel_tribe_right::OnMenuItemClick: menu_unforbid_talk, member[%ls] already unforbid in group[%ls]",
                member_text.c_str(), group_id_.c_str());
        else
            get_event_center().PostEvent(events::EVT_MEMBER_UNMUTE, group_number(), member, nullptr);
    }
}

}  // namespace qel::talkpane
