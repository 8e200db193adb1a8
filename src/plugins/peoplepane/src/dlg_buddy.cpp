/*
 * Shows the friend page: a tree with a row for the user's own device, one for custom service and
 * one per friend, kept up to date by events. The tree holds the rows in display order, while rows_
 * finds a friend's row by id, so adding, removing and rebuilding have to change both.
 * insert_index_ marks where the friends start, below the fixed rows; online friends go in there
 * and offline ones further down. Selecting or double-clicking a row leads to open_row, which picks
 * a home page or a chat by the row's kind.
 */
#include "peoplepane/dlg_buddy.h"

#include <exception>
#include <uilib/message_box.h>
#include <uilib/tree_view.h>
#include <uilib/window.h>
#include <uilib/window_impl_base.h>

#include "framework/text.h"
#include "framework_ui/service_page.h"
#include "interface/event_ids.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/info_card_interface.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/iimfriend.h"
#include "interface/talkpane_interface.h"
#include "peoplepane/dlg_impl.h"
#include "peoplepane/plugin_services.h"

namespace qel::peoplepane {

namespace ev = kx::events;

namespace {

// A friend removed who was no friend (the service's answer to RemoveFriend).
constexpr intptr_t kNotAFriend = 1809;

void open_chat(echat_type type, const std::wstring& id) {
    with_plugin<talkpane::talkpane_interface>(kx::module_ids::talkpane, [&](talkpane::talkpane_interface& chat) {
        chat.OpenChat(type, id.c_str(), 0, nullptr);
    });
}

}  // namespace

dlg_buddy::dlg_buddy(dlg_impl* panel) : panel_(panel), handlers_(get_event_center()) {}

dlg_buddy::~dlg_buddy() = default;

UiLib::CDuiString dlg_buddy::GetSkinFile() {
    return UiLib::CDuiString(L"peoplepane/linkman_frame_buddy.xml");
}

// The map is static, so it is built once and shared. The null first entry means that it extends no
// base class map.
const UiLib::CNotifyPump::MessageMap* dlg_buddy::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"itemselect", nullptr, &dlg_buddy::on_item_select),
                                 On(L"itemdbclick", nullptr, &dlg_buddy::on_item_dbclick),
                                 On(L"click", nullptr, &dlg_buddy::on_click),
                                 On(L"menu", nullptr, &dlg_buddy::on_menu)}};
    return &map;
}

void dlg_buddy::DoInitVirtualWnd() {
    // Handlers are registered before the tree is looked up. That works because rows_ stays empty
    // while tree_ is null, and the methods that change the tree return at once in that case.
    register_handlers();
    tree_ = GetRoot() ? dynamic_cast<UiLib::CTreeViewUI*>(GetRoot()->FindControl(L"tree_buddy")) : nullptr;
    if (!tree_) QEL_LOG_ERROR(L"dlg_buddy::DoInitVirtualWnd tree_buddy not found");
}

void dlg_buddy::register_handlers() {
    handlers_.add(ev::EVT_GET_FRIENDS_SUCCESS, [this](UiLib::EventArgs&) { init_tree(); });
    // Refreshes a row that is already there. An id without a row is ignored here, whereas
    // on_friend_info would add one.
    handlers_.add(ev::EVT_CONTACT_INFO_CHANGED, [this](UiLib::EventArgs& args) {
        const auto user = static_cast<uint32_t>(args.wParam);
        if (tree_buddy_item* row = row_of(user)) row->refresh_row(row_friend, user);
    });
    handlers_.add(ev::EVT_USER_FACE_CHANGED, [this](UiLib::EventArgs& args) {
        auto* path = reinterpret_cast<kx::istr*>(args.lParam);
        if (args.wParam && path) on_user_face(static_cast<uint32_t>(args.wParam), path->c_str());
    });
    handlers_.add(ev::EVT_FRIEND_ADDED,
                  [this](UiLib::EventArgs& args) { on_add_buddy(static_cast<uint32_t>(args.wParam)); });
    // Reacts to the one code that needs a message. The row itself is taken out by the
    // EVT_FRIEND_REMOVED handler, not by this result.
    handlers_.add(ev::EVT_REMOVE_FRIEND_RESULT, [this](UiLib::EventArgs& args) {
        if (static_cast<intptr_t>(args.wParam) != kNotAFriend) return;
        UiLib::MessageBoxW::Show(GetWindowBase() ? GetWindowBase()->GetHWND() : nullptr,
                                 lang(L"peoplepane", L"msgbox_remove_friend_err_friend_not_yet").c_str(),
                                 lang(L"peoplepane", L"msgbox_title_delete_buddy").c_str(), 1, 2);
    });
    handlers_.add(ev::EVT_FRIEND_REMOVED,
                  [this](UiLib::EventArgs& args) { on_ui_del_buddy(static_cast<uint32_t>(args.wParam)); });
    for (const UiLib::UINT offline : {ev::EVT_IM_SESSION_ENDED, ev::WM_GLB_IM2UI_IM_DISCNNT})
        handlers_.add(offline, [this](UiLib::EventArgs&) { draw_all_offline(); });
    // wParam carries a pointer to a list of user ids. The list is walked with its own cursor, so
    // it stays locked from move_first until the last id has been handled.
    handlers_.add(ev::EVT_USER_STATUS_UPDATE, [this](UiLib::EventArgs& args) {
        auto* ids = reinterpret_cast<kx::ivec_uint32*>(args.wParam);
        if (!ids) return;
        ids->lock();
        for (ids->move_first(); !ids->is_end(); ids->move_next()) change_user_status(ids->get());
        ids->unlock();
    });
    handlers_.add(ev::EVT_MAIN_TAB_SHOWN, [this](UiLib::EventArgs&) {
        // Tab 0 is the friend page. On another tab, or when current_tab gives -1 for a missing tab
        // control, the home page is left as it is.
        if (panel_ && panel_->current_tab() == 0) reshow();
    });
    handlers_.add(ev::EVT_GET_FRIEND_INFO_RESULT,
                  [this](UiLib::EventArgs& args) { on_friend_info(static_cast<uint32_t>(args.wParam)); });
}

// Gives a borrowed pointer, or null for an id without a row. The device and custom service rows
// are not found this way, because add_item enters only friend rows in rows_.
tree_buddy_item* dlg_buddy::row_of(uint32_t user_id) const {
    const auto found = rows_.find(user_id);
    return found == rows_.end() ? nullptr : found->second;
}

// Rebuilds the whole tree whenever a friend list arrives. The two fixed rows must be added first,
// since each raises insert_index_ and the friends are placed relative to it.
void dlg_buddy::init_tree() {
    QEL_TRACE_SCOPE(L"dlg_buddy::init_tree");
    if (!tree_) return;
    // These point at rows that RemoveAll is about to take away, so they are cleared first.
    selected_ = my_device_ = custom_service_ = nullptr;
    insert_index_ = 0;
    tree_->RemoveAll();
    rows_.clear();
    tree_->GetListInfo()->dwHotBkColor = 0xffe3ecf2;
    tree_->GetListInfo()->dwSelectedBkColor = 0xffcbe3f2;
    add_my_device_row();
    add_custom_service_row();
    kx::statebank_wrapper* data = services().global_data;
    // Without the shared data or its friend manager the tree keeps just the two fixed rows.
    if (!data || !data->buddy_mgr) return;
    glb::ibuddy_mgr* friends = data->buddy_mgr.get();
    // The manager is locked before its map is walked, because the map is read through a cursor of
    // its own.
    friends->lock();
    kx::interface_lock guard(friends);
    if (kx::iint2str_map* map = friends->get_map())
        for (map->move_first(); !map->is_end(); map->move_next()) add_friend_row(map->key());
}

void dlg_buddy::add_my_device_row() {
    tree_item_info info;
    info.id = std::to_wstring(my_user_id());
    info.name = lang(L"main", L"my_device");
    info.note = lang(L"message", L"device_online");
    info.kind = row_my_device;
    kx::imain* host = services().host;
    // Without a host or a data folder the picture path starts at "icon/", relative instead of
    // absolute.
    const wchar_t* data_folder = host ? host->get_path(kx::path_data) : nullptr;
    info.picture = std::wstring(data_folder ? data_folder : L"") + L"icon/session/my_device/40.png";
    // Raised before add_item so that the row lands at the end whatever its presence: min(1, 0
    // rows) gives index 0. The custom service row that follows gets min(2, 1 row), which is index
    // 1.
    ++insert_index_;
    add_item(info);
    // The row was just appended, so the last item is the one wanted. add_item returns nothing,
    // which is why it is fetched back from the tree.
    my_device_ = tree_ ? dynamic_cast<tree_buddy_item*>(tree_->GetItemAt(tree_->GetCount() - 1)) : nullptr;
}

void dlg_buddy::add_custom_service_row() {
    tree_item_info info;
    info.name = lang(L"peoplepane", L"custom_service");
    info.note = lang(L"peoplepane", L"custom_service_note");
    info.picture = L"public/icon/custom_service.png";
    info.kind = row_custom_service;
    ++insert_index_;
    add_item(info);
    custom_service_ = tree_ ? dynamic_cast<tree_buddy_item*>(tree_->GetItemAt(tree_->GetCount() - 1)) : nullptr;
}

// Builds a friend's row from the stored user record and returns false when there is none. It does
// not look for an existing row: init_tree empties rows_ beforehand and on_friend_info asks row_of
// first.
bool dlg_buddy::add_friend_row(uint32_t user_id) {
    kx::statebank_wrapper* data = services().global_data;
    if (!data || !data->user_lst_mgr) return false;
    glb::iuser_info* record = nullptr;
    if (!data->user_lst_mgr->get_user_copy(user_id, &record, true) || !record) return false;
    tree_item_info info;
    info.id = std::to_wstring(user_id);
    info.picture = user_face_file(user_id, record->face_url->c_str(), record->sex);
    info.name = record->nickname->c_str();
    info.note = record->signature->c_str();
    // get_user_copy hands over a record that has to be given back. This happens only after its
    // strings have been read into info.
    record->release();
    info.kind = row_friend;
    // Without a status manager, presence and device keep the defaults of tree_item_info, and
    // add_item sorts the row by those.
    if (data->user_status_mgr) {
        info.presence = data->user_status_mgr->get_status(user_id);
        info.device = data->user_status_mgr->get_status_device(user_id);
    }
    add_item(info);
    return true;
}

// Creates the row and places it by presence. With insert_index_ 2 and 5 rows in the tree, an
// online friend goes in at 2 and pushes the others down, while an offline friend goes to the end
// at 5.
void dlg_buddy::add_item(const tree_item_info& info) {
    if (!tree_) return;
    std::unique_ptr<tree_buddy_item> row = tree_buddy_item::create_buddy_row(info, GetPaintManager());
    if (!row) {
        QEL_LOG_ERROR(L"dlg_buddy::add_item(tree_item_info* info) p is null");
        return;
    }
    int index = tree_->GetCount();
    if (!drawn_offline(info.presence)) index = std::min(insert_index_, tree_->GetCount());
    QEL_LOG_DEBUG(L"dlg_buddy::add_item(tree_item_info* info) AddAt index=%d, item[%ls]", index, info.id.c_str());
    // The unique_ptr still owns the row during this call, so a refused row, reported by a negative
    // index, is destroyed on return.
    const int placed = tree_->AddAt(static_cast<UiLib::CTreeNodeUI*>(row.get()), index);
    if (placed < 0) {
        QEL_LOG_ERROR(L"dlg_buddy::add_item AddAt to index=%d, ret=%d, control=%ls", index, placed,
                      static_cast<const wchar_t*>(row->GetClass()));
        return;
    }
    // From here on the tree owns the row and rows_ only borrows the pointer. A row must therefore
    // leave rows_ before the tree destroys it.
    tree_buddy_item* added = row.release();
    if (info.kind == row_friend) rows_.emplace(id_of(info.id.c_str()), added);
}

// Redraws a friend's row and moves it to the place its new presence calls for. The same row object
// is put back, so the pointers in rows_ and selected_ stay valid. Ids without a row are ignored.
void dlg_buddy::change_user_status(uint32_t user_id) {
    tree_buddy_item* row = row_of(user_id);
    kx::statebank_wrapper* data = services().global_data;
    if (!row || !tree_ || !data || !data->user_status_mgr) return;
    // The row is drawn as the presence manager has it now, and sorted by that: online rows go
    // to the top, offline rows below the last online one.
    const int32_t presence = data->user_status_mgr->get_status(user_id);
    const int32_t device = data->user_status_mgr->get_status_device(user_id);
    row->set_row_presence(presence, device);
    const int current = tree_->GetItemIndex(row);
    QEL_LOG_DEBUG(L"dlg_buddy::change_user_status(): user[%d], status[%d], count: %d, curr index: %d, "
                  L"insert index: %d",
                  static_cast<int>(user_id), presence, tree_->GetCount(), current, insert_index_);
    // Taken out without being destroyed, then put back where its presence says.
    tree_->GetList()->SetAutoDestroy(false);
    tree_->Remove(row);
    // Switched back on at once, because on_ui_del_buddy and init_tree count on the tree to destroy
    // the rows they remove.
    tree_->GetList()->SetAutoDestroy(true);
    row->SetTreeView(nullptr);
    // The count is taken after the removal, so it no longer includes this row. An online row goes
    // straight to the top of the friends.
    int target = std::min(insert_index_, tree_->GetCount());
    if (drawn_offline(presence)) {
        target = insert_index_;
        // Walks down over the online friends and stops at the first offline one. With
        // insert_index_ 2, online rows at 2 and 3 and an offline row at 4, the target becomes 4,
        // just ahead of that offline row.
        while (target < tree_->GetCount()) {
            auto* other = dynamic_cast<tree_buddy_item*>(tree_->GetItemAt(target));
            const tree_item_tag* tag = other ? other->tag() : nullptr;
            if (!tag || drawn_offline(data->user_status_mgr->get_status(id_of(tag->id.c_str())))) break;
            ++target;
        }
        target = std::min(target, tree_->GetCount());
    }
    tree_->AddAt(static_cast<UiLib::CTreeNodeUI*>(row), target);
}

// Changes only how the friend rows are drawn. Their order and the status manager's data stay
// untouched, so a later status update moves and redraws each row by the stored presence.
void dlg_buddy::draw_all_offline() {
    if (!tree_) return;
    for (int i = 0; i < tree_->GetCount(); ++i) {
        auto* row = dynamic_cast<tree_buddy_item*>(tree_->GetItemAt(i));
        const tree_item_tag* tag = row ? row->tag() : nullptr;
        // The two fixed rows stand for no friend and keep their look.
        if (tag && tag->kind != row_my_device && tag->kind != row_custom_service) row->set_row_presence(4, 1);
    }
}

// Puts in a provisional row at once, with the id as its name and no avatar path, then requests the
// friend's details. on_friend_info refreshes the row when a result for this id arrives.
void dlg_buddy::on_add_buddy(uint32_t user_id) {
    QEL_TRACE_SCOPE(L"dlg_buddy::on_add_buddy");
    QEL_LOG_DEBUG(L"dlg_buddy::on_add_buddy(EventArgs& args) str_buddy_id=%d", static_cast<int>(user_id));
    // A repeated event for the same friend adds no second row, and id 0 stands for nobody.
    if (!user_id || row_of(user_id)) return;
    try {
        tree_item_info info;
        info.id = info.name = std::to_wstring(user_id);
        info.picture = user_face_file(user_id, L"", 1);
        info.kind = row_friend;
        if (kx::statebank_wrapper* data = services().global_data; data && data->user_status_mgr) {
            info.presence = data->user_status_mgr->get_status(user_id);
            info.device = data->user_status_mgr->get_status_device(user_id);
        }
        add_item(info);
        tree_buddy_item::request_friend_info(user_id);
    } catch (const std::exception& error) {
        QEL_LOG_ERROR(L"dlg_buddy::on_add_buddy std::exception=%hs", error.what());
    } catch (...) {
        QEL_LOG_ERROR(L"dlg_buddy::on_add_buddy is exception....");
    }
}

// Takes a friend's row out of the tree and out of both places that point at it. An id without a
// row is only logged.
void dlg_buddy::on_ui_del_buddy(uint32_t user_id) {
    QEL_TRACE_SCOPE(L"dlg_buddy::on_ui_del_buddy");
    tree_buddy_item* row = row_of(user_id);
    if (!row || !tree_) {
        QEL_LOG_DEBUG(L"dlg_buddy::on_ui_del_buddy: buddy item[%d] not found", static_cast<int>(user_id));
        return;
    }
    QEL_LOG_DEBUG(L"dlg_buddy::on_ui_del_buddy str_buddy_id=%d", static_cast<int>(user_id));
    // Both references are dropped before Remove, which destroys the row.
    if (selected_ == row) selected_ = nullptr;
    rows_.erase(user_id);
    tree_->Remove(row);
    // Falls back to the first row, which init_tree gives to the user's own device.
    if (tree_->GetCount() > 0) tree_->SelectItem(0);
}

// Serves two cases: a known friend's row is refreshed, and a friend without a row gets one,
// provided that a user record exists.
void dlg_buddy::on_friend_info(uint32_t user_id) {
    if (tree_buddy_item* row = row_of(user_id)) {
        row->refresh_row(row_friend, user_id);
        return;
    }
    if (user_id) add_friend_row(user_id);
}

void dlg_buddy::on_user_face(uint32_t user_id, const wchar_t* path) {
    tree_buddy_item* row = row_of(user_id);
    kx::statebank_wrapper* data = services().global_data;
    if (!row || !data || !data->user_status_mgr) return;
    row->set_row_picture(path, data->user_status_mgr->get_status(user_id),
                         data->user_status_mgr->get_status_device(user_id));
}

// Shows again what belongs to the last selected row. With no selection, open_row gets null and
// shows the empty home page.
void dlg_buddy::reshow() {
    open_row(selected_, 0);
}

// A double_click of 0 means that the row was selected and shows a page; any other value opens a
// chat. The second argument of show_home_page tells the cases apart: 0 for no row, 1 for a friend,
// 4 for the user's device.
void dlg_buddy::open_row(tree_buddy_item* row, int double_click) {
    const tree_item_tag* tag = row ? row->tag() : nullptr;
    if (!tag) {
        show_home_page(L"", 0);
        return;
    }
    switch (tag->kind) {
    case row_friend:
        if (double_click)
            open_chat(e_single_chat, tag->id);
        else
            show_home_page(tag->id.c_str(), 1);
        break;
    case row_my_device:
        // The chat with the user's own device is opened under the user's own id.
        if (double_click)
            open_chat(e_d2d_chat, std::to_wstring(my_user_id()));
        else
            show_home_page(tag->id.c_str(), 4);
        break;
    case row_custom_service:
        // Custom service has a page but no chat, so a double click on its row does nothing.
        if (!double_click) open_custom_service();
        break;
    default:
        break;
    }
}

void dlg_buddy::open_custom_service() {
    kx::statebank_wrapper* data = services().global_data;
    if (!data) return;
    const std::wstring url = data->web_srv_ini_op.get_ent_url_config(L"pc_custom_server_url", L"");
    UiLib::CPaintManagerUI* manager = GetPaintManager();
    // The callback captures nothing, so it does not depend on this page still being there when it
    // runs.
    kx::utility::open_service_page(
        manager ? manager->GetPaintWindow() : nullptr, L"pc_custom_server_url", url,
        [](const std::wstring& page) {
            with_plugin<homeview::ihomeview_interface>(
                kx::module_ids::homeview,
                [&](homeview::ihomeview_interface& home) { home.show_web_page(page.c_str()); });
        });
}

void dlg_buddy::on_item_select(UiLib::TNotifyUI& msg) {
    if (!tree_ || msg.pSender != tree_) return;
    selected_ = dynamic_cast<tree_buddy_item*>(tree_->GetItemAt(tree_->GetCurSel()));
    open_row(selected_, 0);
}

// Here the sender is the row, not the tree as in on_item_select, so the check goes through the
// tree that the row belongs to.
void dlg_buddy::on_item_dbclick(UiLib::TNotifyUI& msg) {
    auto* row = dynamic_cast<tree_buddy_item*>(msg.pSender);
    if (row && tree_ && row->GetTreeView() == tree_) open_row(row, 1);
}

void dlg_buddy::on_click(UiLib::TNotifyUI& msg) {
    if (!msg.pSender || msg.pSender->GetName() != L"add_buddy") return;
    with_plugin<ipeoplepane>(kx::module_ids::peoplepane, [](ipeoplepane& people) { people.set_search_mode(0); });
}

// Takes the current selection, not the sender of the notification. Only a friend row counts, so
// the two fixed rows open no menu.
tree_buddy_item* dlg_buddy::menu_row() const {
    auto* row = tree_ ? dynamic_cast<tree_buddy_item*>(tree_->GetItemAt(tree_->GetCurSel())) : nullptr;
    const tree_item_tag* tag = row ? row->tag() : nullptr;
    return tag && tag->kind == row_friend ? row : nullptr;
}

void dlg_buddy::on_menu(UiLib::TNotifyUI& msg) {
    auto* sender = dynamic_cast<tree_buddy_item*>(msg.pSender);
    if (!tree_ || (msg.pSender != tree_ && (!sender || sender->GetTreeView() != tree_))) return;
    const tree_buddy_item* row = menu_row();
    if (!row || !GetPaintManager()) return;
    // Remembered by id: while the menu is open a presence change moves the friend's row (which
    // ends its selection) and a friend list that arrives rebuilds the tree.
    menu_friend_ = id_of(row->tag()->id.c_str());
    UiLib::POINT point = msg.ptMouse;
    // The notification gives the mouse position relative to the window, while the popup is placed
    // in screen coordinates.
    UiLib::ClientToScreen(GetPaintManager()->GetPaintWindow(), &point);
    auto* menu = new UiLib::CMenuWnd(this);
    menu->PopupMenu(L"peoplepane/menu_buddy.xml", point, 1, this);
}

// Looks the row up again by the remembered id. If the friend was removed while the menu was open,
// row_of finds nothing and the command is dropped.
void dlg_buddy::OnMenuItemClick(UiLib::LPCTSTR name) {
    tree_buddy_item* row = row_of(menu_friend_);
    if (!row || !name) return;
    const std::wstring command = name;
    // Copied, so that the commands below do not depend on the row keeping its tag.
    const std::wstring id = row->tag()->id;
    if (command == L"menu_del_buddy") {
        confirm_delete(row, id_of(id.c_str()));
    } else if (command == L"send_msg") {
        open_chat(e_single_chat, id);
    } else if (command == L"show_person_info") {
        with_plugin<popkit::dlg_info_card_interface>(
            kx::module_ids::popkit, [&](popkit::dlg_info_card_interface& cards) { cards.show_user_card(id.c_str(), 0); });
    }
}

// The row is used only to build the text. While the box is open, events may move or destroy it, so
// the code after the box works with friend_id alone.
void dlg_buddy::confirm_delete(tree_buddy_item* row, uint32_t friend_id) {
    // The confirmation names the friend as the row shows them.
    const std::wstring text = kx::utility::fill_text_slots(lang(L"peoplepane", L"msgbox_text_delete_buddy"),
                                                           {row->shown_name(), std::to_wstring(friend_id)});
    const int answer =
        UiLib::MessageBoxW::Show(GetWindowBase() ? GetWindowBase()->GetHWND() : nullptr, text.c_str(),
                                 lang(L"peoplepane", L"msgbox_title_delete_buddy").c_str(), 2, 4);
    // Only answer 5 goes on to the removal; with any other the friend stays.
    if (answer != 5) return;
    // This only sends the request. The row disappears when EVT_FRIEND_REMOVED arrives.
    with_plugin<pub::IImFriend>(kx::module_ids::svcbridge,
                                [&](pub::IImFriend& friends) { friends.RemoveFriend(friend_id, 1); });
}

}  // namespace qel::peoplepane
