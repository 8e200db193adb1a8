/*
 * Shows the user's tribes in a tree under group rows for department, created and joined tribes,
 * and keeps that tree in step with the tribe manager. Events either rebuild a whole group through
 * load_group or edit a single row, while update_content_page picks the loading, failed, empty or
 * tree page from the manager's state. index_ maps a tribe's id text to its row within each group,
 * and current_ holds the selected row. Both are plain pointers into the tree, so they must be
 * cleared when rows are removed. Selections, clicks and menu commands become calls to other
 * plug-ins, and the list changes only when their events come back.
 */
#include "peoplepane/dlg_tribe.h"

#include <algorithm>

#include <uilib/message_box.h>
#include <uilib/tab_layout.h>
#include <uilib/tree_view.h>
#include <uilib/window.h>
#include <uilib/window_impl_base.h>

#include "framework/text.h"
#include "interface/container_impl.h"
#include "interface/event_ids.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/iimgroup.h"
#include "interface/talkpane_interface.h"
#include "peoplepane/dlg_impl.h"
#include "peoplepane/plugin_services.h"

namespace qel::peoplepane {

namespace ev = kx::events;

namespace {

// Compared with the role that my_role returns; it decides between dissolving and leaving, both in
// the menu caption and in the click.
constexpr int32_t kOwnerRole = 2;
// The service's group types.
constexpr int32_t kTypeNormal = 0, kTypeInner = 1, kTypeAll = 2, kTypeDept = 3;

// Indexed by group number, so the order must match the values from group_depart to group_joined.
const wchar_t* const group_captions[] = {L"tribe_group_my_depart", L"tribe_group_my_create",
                                         L"tribe_group_my_join"};

// The group a tribe of `type` owned by `owner` belongs to; -1 for types the tree leaves out.
int group_of(int32_t type, uint32_t owner) {
    // Ownership matters only for normal and inner tribes. A type 1 tribe goes under created if the
    // user owns it and under joined if not, while a type 3 tribe goes under department whoever
    // owns it.
    if (type == kTypeNormal || type == kTypeInner)
        return owner == my_user_id() ? dlg_tribe::group_created : dlg_tribe::group_joined;
    if (type == kTypeAll || type == kTypeDept) return dlg_tribe::group_depart;
    return -1;
}

// The result says whether the call could be made: refresh_list starts its wait only on true, and
// the reload button logs an error on false.
template <class Call>
bool with_groups(Call call) {
    return with_plugin<pub::IImGroup>(kx::module_ids::svcbridge, call);
}

// The manager's sorted copies of one group's tribes (a new container, the caller's).
kx::ivec_dll* tribes_of(int group) {
    kx::statebank_wrapper* data = services().global_data;
    if (!data || !data->tribe_mgr) return nullptr;
    kx::ivec_dll* list = nullptr;
    bool found = false;
    switch (group) {
    case dlg_tribe::group_depart:
        found = data->tribe_mgr->get_org_tribes(&list);
        break;
    case dlg_tribe::group_created:
        found = data->tribe_mgr->get_created_tribes(&list);
        break;
    // Any value other than the two above is read as the joined group.
    default:
        found = data->tribe_mgr->get_joined_tribes(&list);
        break;
    }
    // A null result means there is nothing to release; otherwise load_group releases the list
    // after its walk.
    return found ? list : nullptr;
}

// Rows are indexed by this decimal text, so ids that arrive as numbers must pass through here
// before a lookup: 1042 is found as "1042".
std::wstring id_text(uint32_t id) {
    return std::to_wstring(id);
}

}  // namespace

// Nothing is registered yet; the handlers are added in DoInitVirtualWnd, once the controls have
// been looked up.
dlg_tribe::dlg_tribe(dlg_impl* panel) : panel_(panel), handlers_(get_event_center()) {}

dlg_tribe::~dlg_tribe() = default;

UiLib::CDuiString dlg_tribe::GetSkinFile() {
    return UiLib::CDuiString(L"peoplepane/linkman_frame_tribe.xml");
}

// The map is built on the first call and shared by all instances. It can be shared because it
// holds member function pointers and no object state.
const UiLib::CNotifyPump::MessageMap* dlg_tribe::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"itemselect", nullptr, &dlg_tribe::on_item_select),
                                 On(L"itemdbclick", nullptr, &dlg_tribe::on_item_dbclick),
                                 On(L"click", nullptr, &dlg_tribe::on_click),
                                 On(L"menu", nullptr, &dlg_tribe::on_menu)}};
    return &map;
}

void dlg_tribe::DoInitVirtualWnd() {
    UiLib::CControlUI* root = GetRoot();
    // A control that is missing or of another class leaves a null pointer, which the methods below
    // test before use.
    content_ = root ? dynamic_cast<UiLib::CTabLayoutUI*>(root->FindControl(L"tab_content")) : nullptr;
    tree_ = root ? dynamic_cast<UiLib::CTreeViewUI*>(root->FindControl(L"tree_tribe")) : nullptr;
    // Registered before the tree is checked, so the content page still follows the events when
    // there is no tree.
    register_handlers();
    update_content_page();
    if (!tree_) return;
    tree_->GetListInfo()->dwHotBkColor = 0xffe3ecf2;
    tree_->GetListInfo()->dwSelectedBkColor = 0xffcbe3f2;
    for (int group = group_depart; group <= group_joined; ++group) {
        // A group that already has its row is skipped, so a repeated call adds no second one.
        if (groups_[static_cast<size_t>(group)]) continue;
        auto row = tree_tribe_item::create_group_row(lang(L"peoplepane", group_captions[group]).c_str(),
                                                     GetPaintManager());
        // A negative index means the add failed. Ownership passes to the tree only on success; on
        // failure the row is freed here, the slot stays null and add_tribe_item puts that group's
        // tribes at the top level.
        if (tree_->AddAt(static_cast<UiLib::CTreeNodeUI*>(row.get()), tree_->GetCount()) >= 0)
            groups_[static_cast<size_t>(group)] = row.release();
    }
    // The page's first show would load it: the panel builds every page at once, so it loads here.
    init_tree();
}

// Each handler captures this and is kept in handlers_, a member of the page. For the events about
// a single tribe, wParam carries the tribe's id.
void dlg_tribe::register_handlers() {
    handlers_.add(ev::EVT_TRIBE_ADDED, [this](UiLib::EventArgs& args) {
        QEL_LOG(QEL_TRACE | QEL_LM_TRACE, L"enter into %ls", L"dlg_tribe::on_add_tribe");
        add_item_by_tribe_id(static_cast<uint32_t>(args.wParam));
        update_content_page();
        QEL_LOG(QEL_TRACE | QEL_LM_TRACE, L"leaving %ls", L"dlg_tribe::on_add_tribe");
    });
    // A new list can change any group, so all of them are rebuilt before the page is chosen.
    handlers_.add(ev::EVT_GET_USER_GROUPS_SUCCESS, [this](UiLib::EventArgs&) {
        init_tree();
        update_content_page();
    });
    handlers_.add(ev::EVT_GET_USER_GROUPS_FAILED, [this](UiLib::EventArgs&) { update_content_page(); });
    handlers_.add(ev::EVT_GROUP_REMOVED,
                  [this](UiLib::EventArgs& args) { on_del_tribe(static_cast<uint32_t>(args.wParam)); });
    handlers_.add(ev::EVT_MAIN_TAB_SHOWN, [this](UiLib::EventArgs&) { show_current(); });
    handlers_.add(ev::EVT_GROUP_INFO_CHANGED,
                  [this](UiLib::EventArgs& args) { on_tribe_info_change(static_cast<uint32_t>(args.wParam)); });
    // lParam carries a pointer to a string object, not the text itself; a null pointer is ignored.
    handlers_.add(ev::EVT_GROUP_AVATAR_CHANGED, [this](UiLib::EventArgs& args) {
        auto* path = reinterpret_cast<kx::istr*>(args.lParam);
        if (path) on_tribe_avatar_change(static_cast<uint32_t>(args.wParam), path->c_str());
    });
}

int dlg_tribe::shown_page() const {
    return content_ ? content_->GetCurSel() : -1;
}

// State 2 is a failed load, 1 a finished one, and any other value counts as still loading. A
// finished load with a count of 0 selects the empty page, and with 5 the tree. The count is the
// manager's, not the number of rows.
void dlg_tribe::update_content_page() {
    kx::statebank_wrapper* data = services().global_data;
    if (!content_ || !data || !data->tribe_mgr) return;
    switch (data->tribe_mgr->get_list_state()) {
    case 2:
        content_->SelectItem(page_failed);
        break;
    case 1:
        content_->SelectItem(data->tribe_mgr->get_tribe_count() > 0 ? page_tree : page_empty);
        break;
    default:
        content_->SelectItem(page_loading);
        break;
    }
}

void dlg_tribe::init_tree() {
    QEL_TRACE_SCOPE(L"dlg_tribe::init_tree");
    for (int group = group_depart; group <= group_joined; ++group) load_group(group);
}

// Rebuilds one group from the manager's sorted list instead of merging changes, which keeps the
// rows in the manager's order. Selection inside the group is lost; selection elsewhere stays.
void dlg_tribe::load_group(int group) {
    QEL_TRACE_SCOPE(L"dlg_tribe::load_group");
    tree_tribe_item* group_row = groups_[static_cast<size_t>(group)];
    // The selected row is about to be removed if it sits under this group, so the pointer has to
    // be dropped first.
    if (current_ && group_row && current_->GetParentNode() == group_row) {
        QEL_LOG_DEBUG(L"dlg_tribe::load_group(): reset cur sel null");
        current_ = nullptr;
    }
    // Child 0 is removed until none is left, because the remaining rows move up after each
    // removal.
    if (group_row && tree_) {
        while (group_row->GetCountChild() > 0) tree_->Remove(group_row->GetChildNode(0));
    }
    // This must come before the adding: add_tribe_item returns the indexed row for an id it knows,
    // so stale entries would hand back removed rows and nothing new would be added.
    index_.erase(group);
    kx::ivec_dll* list = tribes_of(group);
    if (!list) return;
    if (list->size() > 0) {
        for (list->move_first(); !list->is_end(); list->move_next())
            add_tribe(dynamic_cast<glb::itribe_info*>(list->get()));
        // Only a group that received a list with entries is expanded.
        if (group_row && tree_) tree_->SetItemExpand(true, group_row);
    }
    list->release();
}

// Turns a tribe into the data of its row. The caller keeps ownership of the tribe, and a null one,
// such as a list entry that failed the cast, is skipped along with type -1.
void dlg_tribe::add_tribe(glb::itribe_info* tribe) {
    if (!tribe || tribe->tribe_type == -1) return;
    // The group is worked out from the tribe itself, not taken from the list it came in.
    const int group = group_of(tribe->tribe_type, tribe->owner_id);
    if (group < 0) return;
    tree_item_info info;
    info.id = id_text(tribe->tribe_id);
    // The text may be null, and building a std::wstring from a null pointer is undefined, so an
    // empty string stands in.
    info.name = tribe->tribe_name->c_str() ? tribe->tribe_name->c_str() : L"";
    // Department tribes share one fixed picture, while others get a face file of their own. The
    // kind set here later decides whether on_menu opens a menu for the row.
    if (group == group_depart) {
        kx::imain* host = services().host;
        const wchar_t* folder = host ? host->get_path(kx::path_data) : nullptr;
        info.picture = std::wstring(folder ? folder : L"") + L"icon/session/depart/40.png";
        info.kind = row_depart_tribe;
    } else {
        info.picture = tribe_face_file(tribe->tribe_id, tribe->tribe_avatar->c_str());
        info.kind = row_tribe;
    }
    info.ent_id = tribe->enter_id;
    info.depart_id = tribe->dept_id->c_str() ? tribe->dept_id->c_str() : L"";
    add_tribe_item(group, info);
}

// Returns the row for the tribe, or null if none could be added. An id already indexed in this
// group returns its existing row unchanged, so duplicates in a list add nothing.
tree_tribe_item* dlg_tribe::add_tribe_item(int group, const tree_item_info& info) {
    auto& rows = index_[group];
    if (const auto found = rows.find(info.id); found != rows.end()) return found->second;
    tree_tribe_item* row = nullptr;
    if (tree_tribe_item* group_row = groups_[static_cast<size_t>(group)]) {
        row = group_row->add_child_row(info, false);
    } else if (tree_) {
        // Without a group row the tribe goes at the end of the tree's top level, with the same
        // handover of ownership as for group rows.
        auto made = tree_tribe_item::create_tribe_row(info, GetPaintManager());
        if (tree_->AddAt(static_cast<UiLib::CTreeNodeUI*>(made.get()), tree_->GetCount()) >= 0) row = made.release();
    }
    // A row with an empty id stays out of the index, so row_of cannot find it.
    if (row && !info.id.empty()) rows[info.id] = row;
    return row;
}

// Looks through the groups in the order of index_ and returns the first match, or null if no group
// has the id.
tree_tribe_item* dlg_tribe::row_of(const std::wstring& id) const {
    for (const auto& [group, rows] : index_)
        if (const auto found = rows.find(id); found != rows.end()) return found->second;
    return nullptr;
}

// Does nothing for id 0, for a tribe that already has a row, or for one the manager cannot supply.
// Changes to an existing row go through on_tribe_info_change instead.
void dlg_tribe::add_item_by_tribe_id(uint32_t tribe_id) {
    if (tribe_id == 0) {
        QEL_LOG_INFO(L"dlg_tribe::AddItemByTribeId(): tribe id: 0");
        return;
    }
    if (row_of(id_text(tribe_id))) {
        QEL_LOG_INFO(L"dlg_tribe::AddItemByTribeId(): tribe id: %d is exist!", static_cast<int>(tribe_id));
        return;
    }
    kx::statebank_wrapper* data = services().global_data;
    glb::itribe_info* tribe = nullptr;
    if (!data || !data->tribe_mgr || !data->tribe_mgr->get_tribe_copy(tribe_id, &tribe) || !tribe) return;
    // The whole group reloads, so the new tribe lands in its sorted place.
    const int group = tribe->tribe_type == -1 ? -1 : group_of(tribe->tribe_type, tribe->owner_id);
    // The copy belongs to this method, so the group had to be read from it before the release. A
    // group of -1 then loads nothing.
    tribe->release();
    if (group >= 0) load_group(group);
}

// The content page is updated even if the tribe has no row, since the manager's count may have
// dropped to zero.
void dlg_tribe::on_del_tribe(uint32_t tribe_id) {
    update_content_page();
    const std::wstring id = id_text(tribe_id);
    tree_tribe_item* row = row_of(id);
    if (!row) {
        QEL_LOG_INFO(L"dlg_tribe::on_del_tribe(): tribe[%ls] not exist", id.c_str());
        return;
    }
    if (current_ == row) {
        QEL_LOG_INFO(L"dlg_tribe::on_del_tribe(): reset cur sel null");
        current_ = nullptr;
    }
    // Uses the same order as row_of, so the first entry erased is the one for the row found above.
    for (auto& [group, rows] : index_)
        if (rows.erase(id)) break;
    // Comes after current_ and the index have let go of the row, so neither is left pointing at
    // it.
    if (tree_) tree_->Remove(row);
    // The 3 is the value show_tribe_item passes to show_home_page for a tribe, so a home page
    // still showing this one is reset.
    with_plugin<homeview::ihomeview_interface>(
        kx::module_ids::homeview, [&](homeview::ihomeview_interface& home) { home.reset_page_if_showing(id.c_str(), 3); });
    QEL_LOG_INFO(L"dlg_tribe::on_del_tribe(): tribe[%ls]", id.c_str());
}

// A known row is edited in place, which keeps its position and the selection. An unknown tribe is
// treated as a new one and its group is reloaded.
void dlg_tribe::on_tribe_info_change(uint32_t tribe_id) {
    tree_tribe_item* row = row_of(id_text(tribe_id));
    if (!row) {
        QEL_LOG_INFO(L"dlg_tribe::on_event_tribe_info_change(): tribe[%u] not exits, add", tribe_id);
        add_item_by_tribe_id(tribe_id);
        return;
    }
    kx::statebank_wrapper* data = services().global_data;
    glb::itribe_info* tribe = nullptr;
    if (data && data->tribe_mgr && data->tribe_mgr->get_tribe_copy(tribe_id, &tribe) && tribe) {
        row->set_tribe_name(tribe->tribe_name->c_str());
        row->set_tribe_picture(tribe_face_file(tribe_id, tribe->tribe_avatar->c_str()).c_str());
        row->show_tribe_tag(tribe_id);
        tribe->release();
    }
    QEL_LOG_INFO(L"dlg_tribe::on_event_tribe_info_change(): tribe[%u] exist, change", tribe_id);
}

// Only normal tribes take the new picture; inner, whole-organisation and department tribes keep
// the one they have.
void dlg_tribe::on_tribe_avatar_change(uint32_t tribe_id, const wchar_t* path) {
    kx::statebank_wrapper* data = services().global_data;
    if (!path || !data || !data->tribe_mgr || !data->tribe_mgr->has_tribe(tribe_id)) return;
    if (data->tribe_mgr->get_tribe_type(tribe_id) != kTypeNormal) return;
    if (tree_tribe_item* row = row_of(id_text(tribe_id))) row->set_tribe_picture(path);
}

// A null tag, used for group rows or no selection, clears the home page whatever the value of
// open. With a tag, a nonzero open starts the chat and zero shows the tribe's home page.
void dlg_tribe::show_tribe_item(const tree_item_tag* tag, int open) {
    if (!tag) {
        show_home_page(L"", 0);
    } else if (open) {
        with_plugin<talkpane::talkpane_interface>(kx::module_ids::talkpane, [&](talkpane::talkpane_interface& chat) {
            chat.OpenChat(e_tribe_chat, tag->id.c_str(), 0, nullptr);
        });
    } else {
        show_home_page(tag->id.c_str(), 3);
    }
}

// The event does not say which tab was shown, so the panel is asked. Without the checks this page
// would replace the home page while another tab, or a page other than the tree, is in view.
void dlg_tribe::show_current() {
    if (!panel_ || panel_->current_tab() != 1 || shown_page() != page_tree) return;
    show_tribe_item(current_ && !current_->is_group_row() ? current_->tag() : nullptr, 0);
}

// Null if there is no tree or the selected item is not a tree_tribe_item.
tree_tribe_item* dlg_tribe::selected_row() const {
    return tree_ ? dynamic_cast<tree_tribe_item*>(tree_->GetItemAt(tree_->GetCurSel())) : nullptr;
}

void dlg_tribe::on_item_select(UiLib::TNotifyUI& msg) {
    if (!tree_ || msg.pSender != tree_) return;
    // Group rows are stored too, so code that reads current_ has to test is_group_row before using
    // its tag.
    current_ = selected_row();
    const tree_item_tag* tag = current_ && !current_->is_group_row() ? current_->tag() : nullptr;
    show_tribe_item(tag, 0);
    QEL_LOG_INFO(L"dlg_tribe::OnItemSelect(): sel item[%ls]", tag ? tag->id.c_str() : L"");
}

// Here the sender is the row itself, not the tree as in on_item_select, so the row's own tree is
// compared to ignore rows of other trees.
void dlg_tribe::on_item_dbclick(UiLib::TNotifyUI& msg) {
    auto* row = dynamic_cast<tree_tribe_item*>(msg.pSender);
    if (!row || !tree_ || row->GetTreeView() != tree_) return;
    show_tribe_item(row->is_group_row() ? nullptr : row->tag(), 1);
}

void dlg_tribe::on_click(UiLib::TNotifyUI& msg) {
    if (!msg.pSender) return;
    const UiLib::CDuiString& name = msg.pSender->GetName();
    if (name == L"create_tribe") {
        // GetCursorPos already gives screen coordinates, so no conversion is needed as in on_menu.
        UiLib::POINT point{};
        UiLib::GetCursorPos(&point);
        auto* menu = new UiLib::CMenuWnd(this);
        menu->PopupMenu(L"peoplepane/menu_create_tribe.xml", point, 1, this);
    } else if (name == L"join_tribe") {
        with_plugin<ipeoplepane>(kx::module_ids::peoplepane, [](ipeoplepane& people) { people.set_search_mode(1); });
    } else if (name == L"btn_reload") {
        // The loading page is shown by hand before the request; the success or failure event later
        // picks the page through update_content_page.
        if (content_) content_->SelectItem(page_loading);
        if (!with_groups([](pub::IImGroup& groups) { groups.GetUserGroups(); }))
            QEL_LOG_ERROR(L"dlg_tribe::OnClick btn_reload query IImGroup failed!");
    }
}

void dlg_tribe::on_menu(UiLib::TNotifyUI& msg) {
    auto* sender = dynamic_cast<tree_tribe_item*>(msg.pSender);
    // The message may come from the tree or from one of its rows, but the menu applies to the
    // selected row, whichever sent it.
    if (!tree_ || (msg.pSender != tree_ && (!sender || sender->GetTreeView() != tree_))) return;
    tree_tribe_item* row = selected_row();
    if (!row || !GetPaintManager()) return;
    // Department tribes have no menu.
    if (!row->is_group_row() && (!row->tag() || row->tag()->kind != row_tribe)) return;
    // Remembered by id or group: a tribe list that arrives while the menu is open rebuilds the
    // rows, which ends the selection or leaves another row selected.
    menu_tribe_ = row->is_group_row() ? std::wstring() : row->tag()->id;
    // The position in groups_ is the group number: the row in groups_[1] gives 1, and a tribe row,
    // which is not in the array, gives -1.
    const auto group = std::find(groups_.begin(), groups_.end(), row);
    menu_group_ = group == groups_.end() ? -1 : static_cast<int>(group - groups_.begin());
    // The mouse point is relative to the window, while the menu is placed in screen coordinates.
    UiLib::POINT point = msg.ptMouse;
    UiLib::ClientToScreen(GetPaintManager()->GetPaintWindow(), &point);
    auto* menu = new UiLib::CMenuWnd(this);
    menu->PopupMenu(L"peoplepane/menu_tribe.xml", point, 1, this);
}

// Finds the row afresh on each call, so it gives null if the tribe left the tree while the menu
// was open. The id is tried first, as it is empty only for a group row.
tree_tribe_item* dlg_tribe::menu_row() const {
    if (!menu_tribe_.empty()) return row_of(menu_tribe_);
    return menu_group_ >= 0 ? groups_[static_cast<size_t>(menu_group_)] : nullptr;
}

// Falls back to 0 when there is no manager or the lookup fails. As 0 is not kOwnerRole, the user
// is then offered leaving and not dissolving.
int32_t dlg_tribe::my_role(uint32_t tribe_id) const {
    kx::statebank_wrapper* data = services().global_data;
    int32_t role = 0;
    if (data && data->tribe_mgr && !data->tribe_mgr->get_member_role(tribe_id, my_user_id(), &role)) role = 0;
    return role;
}

// Adapts the items to the remembered row: a group row hides the delete item, a tribe row names it
// by the user's role, and the update item shows only on group rows.
void dlg_tribe::OnMenuItemInit(UiLib::CMenuElementUI* element) {
    tree_tribe_item* row = menu_row();
    if (!element || !row) return;
    const UiLib::CDuiString& name = element->GetName();
    if (name == L"menu_del_tribe") {
        if (row->is_group_row()) {
            element->SetVisible(false);
        } else if (row->tag() && row->tag()->kind == row_tribe) {
            const bool owner = my_role(id_of(row->tag()->id.c_str())) == kOwnerRole;
            element->SetText(lang(L"peoplepane", owner ? L"menu_dissolve_tribe" : L"menu_exit_tribe").c_str());
        }
    } else if (name == L"menu_update_tribes") {
        element->SetVisible(row->is_group_row());
    }
}

void dlg_tribe::OnMenuItemClick(UiLib::LPCTSTR name) {
    if (!name) return;
    const std::wstring command = name;
    // Handled before menu_row is asked, because these commands come from the create button's menu,
    // which remembers no row.
    if (command == L"menu_create_tribe_common" || command == L"menu_create_tribe_inner") {
        const UiLib::WindowImplBase* window = GetWindowBase();
        with_plugin<ipeoplepane>(kx::module_ids::peoplepane, [&](ipeoplepane& people) {
            people.create_tribe(window ? window->GetHWND() : nullptr, nullptr, command == L"menu_create_tribe_inner");
        });
        return;
    }
    tree_tribe_item* row = menu_row();
    if (!row) return;
    // The row's kind is tested again, since the rows may have been rebuilt after the menu opened.
    if (command == L"menu_del_tribe" && !row->is_group_row() && row->tag() && row->tag()->kind == row_tribe) {
        // Copied because the confirmation below waits for the user, and a reload in that time can
        // remove the row whose tag holds the id.
        const std::wstring id = row->tag()->id;
        if (my_role(id_of(id.c_str())) == kOwnerRole)
            dissolve_tribe(id);
        else
            exit_tribe(id);
    } else if (command == L"menu_update_tribes" && row->is_group_row()) {
        refresh_list();
    }
}

void dlg_tribe::refresh_list() {
    if (!refresh_.due()) return;
    // Marked only if the request could be made, so a failed attempt does not hold up the next one.
    if (with_groups([](pub::IImGroup& groups) { groups.GetUserGroups(); })) refresh_.mark();
}

// Asks first, then sends the request. The row is not touched here; it goes when EVT_GROUP_REMOVED
// reaches on_del_tribe.
void dlg_tribe::dissolve_tribe(const std::wstring& id) {
    kx::statebank_wrapper* data = services().global_data;
    std::wstring name;
    if (data && data->tribe_mgr) {
        glb::itribe_mgr* tribes = data->tribe_mgr.get();
        tribes->lock();
        kx::interface_lock guard(tribes);
        // The found tribe is not a copy, so its name is copied out while the lock is held, and the
        // message box opens only after this block. A tribe that is not found leaves the name empty
        // and the question is still asked.
        if (glb::itribe_info* tribe = tribes->find_tribe(id_of(id.c_str())); tribe && tribe->tribe_name->c_str())
            name = tribe->tribe_name->c_str();
    }
    const std::wstring text =
        kx::utility::fill_text_slots(lang(L"peoplepane", L"msgbox_text_dissolve_tribe"), {name, id});
    const UiLib::WindowImplBase* window = GetWindowBase();
    // Only a result of 5 goes on to the request; any other answer leaves the tribe as it is.
    if (UiLib::MessageBoxW::Show(window ? window->GetHWND() : nullptr, text.c_str(),
                                 lang(L"peoplepane", L"msgbox_title_dissolve_tribe").c_str(), 2, 4) != 5)
        return;
    with_groups([&](pub::IImGroup& groups) { groups.DissolveGroup(id_of(id.c_str())); });
}

// Unlike dissolve_tribe, this stops if the manager does not know the tribe, because the wording of
// the question depends on its settings.
void dlg_tribe::exit_tribe(const std::wstring& id) {
    kx::statebank_wrapper* data = services().global_data;
    if (!data || !data->tribe_mgr) return;
    bool found = false;
    bool notify_all = false;
    {
        glb::itribe_mgr* tribes = data->tribe_mgr.get();
        tribes->lock();
        kx::interface_lock guard(tribes);
        if (glb::itribe_info* tribe = tribes->find_tribe(id_of(id.c_str()))) {
            found = true;
            // Any nonzero state selects the text that says everyone is notified; 0 selects the one
            // about managers. The flag is read under the lock and kept for use after it.
            notify_all = tribe->leave_notify_state != 0;
        }
    }
    if (!found) {
        QEL_LOG_ERROR(L"dlg_tribe::exit_tribe: tribe: %ls not found", id.c_str());
        return;
    }
    const std::wstring text = lang(
        L"peoplepane", notify_all ? L"msgbox_text_exit_tribe_notify_all" : L"msgbox_text_exit_tribe_notify_manager");
    const UiLib::WindowImplBase* window = GetWindowBase();
    if (UiLib::MessageBoxW::Show(window ? window->GetHWND() : nullptr, text.c_str(),
                                 lang(L"peoplepane", L"msgbox_title_exit_tribe").c_str(), 2, 4) != 5)
        return;
    with_groups([&](pub::IImGroup& groups) { groups.QuitGroup(id_of(id.c_str())); });
}

}  // namespace qel::peoplepane
