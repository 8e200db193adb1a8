/*
 * Runs the pane's window: its pages, the enterprise tree and the context menus. DoInitVirtualWnd
 * finds the controls, subscribes to events, shows the loading page and starts the fetch of the
 * enterprise list. From then on events change the tree or the page, while clicks and menu requests
 * arrive through the message map. Showing the empty page is more than a change of view, as it also
 * starts the step to create or join an enterprise. The menu callbacks work on the user id kept
 * when the menu was opened.
 */
#include "orgpane/dlg_impl.h"

#include <uilib/button.h>
#include <uilib/dispatcher.h>
#include <uilib/event_center.h>
#include <uilib/tab_layout.h>
#include <uilib/window.h>

#include "framework_ui/service_page.h"
#include "interface/containers.h"
#include "interface/directory_interface.h"
#include "interface/event_ids.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/info_card_interface.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/talkpane_interface.h"
#include "orgpane/directory_rows.h"
#include "orgpane/ent_request_throttle.h"
#include "orgpane/enterprise_node.h"
#include "orgpane/plugin_services.h"
#include "orgpane/tree_enterprise.h"

namespace qel::orgpane {

namespace ev = kx::events;

namespace {

// The empty page's button text by the kind of enterprise step the deployment offers.
const wchar_t* empty_button_key(int32_t op_type) {
    switch (op_type) {
        case 1:
            return L"button_ent_empty_create_ent";
        case 2:
            return L"button_ent_empty3";
        case 3:
            return L"button_ent_empty2";
        default:
            // With no key the button keeps the text it already has.
            return nullptr;
    }
}

glb::icommon_data_mgr* common_data() {
    kx::statebank_wrapper* data = services().global_data;
    return data ? data->common_data_mgr.get() : nullptr;
}

}  // namespace

// Two event centres are used: the pane's own for most events, and the shared one for requests to
// show a department.
dlg_impl::dlg_impl()
    : handlers_(orgpane_event_center()), global_handlers_(UiLib::EventCenter::GetInstance()) {}

dlg_impl::~dlg_impl() = default;

UiLib::CDuiString dlg_impl::GetSkinFile() {
    return UiLib::CDuiString(L"orgpane.xml");
}

UiLib::CControlUI* dlg_impl::CreateControl(UiLib::LPCTSTR name) {
    return name && std::wstring(name) == L"TreeEnterprise" ? new CTreeEnterpriseUI : nullptr;
}

const UiLib::CNotifyPump::MessageMap* dlg_impl::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"click", nullptr, &dlg_impl::on_notify_click),
                                 On(L"menu", nullptr, &dlg_impl::on_context_menu)}};
    return &map;
}

// Any control may be absent from the skin. Its pointer is then null, and each use checks for that.
void dlg_impl::DoInitVirtualWnd() {
    UiLib::CControlUI* root = GetRoot();
    pages_ = root ? dynamic_cast<UiLib::CTabLayoutUI*>(root->FindControl(L"tab_content")) : nullptr;
    tree_ = root ? dynamic_cast<CTreeEnterpriseUI*>(root->FindControl(L"tree_enterprise")) : nullptr;
    empty_button_ = root ? root->FindControl(L"button_ent_empty2") : nullptr;
    if (glb::icommon_data_mgr* common = common_data(); common && empty_button_)
        if (const wchar_t* key = empty_button_key(common->get_add_ent_op_type()))
            empty_button_->SetText(lang(L"orgpane", key).c_str());
    // The owner is set before the fetch at the end of this method, so the tree has it when results
    // come in.
    if (tree_) tree_->SetOwner(this);
    handlers_.add(ev::EVT_MAIN_TAB_SHOWN, [this](UiLib::EventArgs&) {
        // Showing the empty page again is deliberate work, not a repeat: ShowPage runs
        // create_or_join each time.
        if (GetCurrentPage() == page_empty) {
            ShowPage(page_empty);
            return;
        }
        if (!tree_) return;
        // With nothing selected the first row is tried. If that fails, as with no rows, there is
        // no page to show.
        if (tree_->GetCurSel() < 0 && !tree_->SelectItem(0)) return;
        tree_->ShowNodePage(tree_->GetCurSel());
    });
    handlers_.add(ev::EVT_ENT_REMOVED,
                  [this](UiLib::EventArgs& args) { remove_enterprise(static_cast<uint32_t>(args.wParam)); });
    // Either event puts the members in view into their offline look.
    for (const int32_t offline : {ev::EVT_IM_SESSION_ENDED, ev::WM_GLB_IM2UI_IM_DISCNNT}) {
        handlers_.add(offline, [this](UiLib::EventArgs&) {
            if (tree_) tree_->rows().all_offline();
        });
    }
    handlers_.add(ev::EVT_ENT_MEMBER_REMOVED, [this](UiLib::EventArgs& args) {
        const auto ent_id = static_cast<uint32_t>(args.wParam);
        const auto user_id = static_cast<uint32_t>(args.lParam);
        if (!ent_id || !user_id) {
            QEL_LOG_INFO(L"dlg_impl::DelEnterMember(): param invalid");
            return;
        }
        // The enterprise is looked up inside the call, so no node pointer is carried over from an
        // earlier moment.
        UiLib::Dispatcher::Invoke([this, ent_id, user_id] {
            if (enterprise_node* row = tree_ ? tree_->FindEnterprise(ent_id) : nullptr)
                row->RemoveMemberRows(user_id);
        });
    });
    handlers_.add(ev::EVT_ENTS_REMOVED, [this](UiLib::EventArgs& args) {
        // wParam carries a pointer to the sender's list, which is read only during this call.
        auto* ids = reinterpret_cast<kx::ivec_uint32*>(args.wParam);
        if (!ids) return;
        for (ids->move_first(); !ids->is_end(); ids->move_next()) remove_enterprise(ids->get());
    });
    global_handlers_.add(kx::ui_events::EVT_SHOW_DEPARTMENT, [this](UiLib::EventArgs& args) {
        // The department is optional. Without it an empty string goes to the tree along with the
        // enterprise id.
        const auto* depart = static_cast<const std::wstring*>(args.spParam1.get());
        if (tree_)
            tree_->ShowDepartment(static_cast<uint32_t>(args.wParam), depart ? *depart : std::wstring());
    });
    // Shown before the fetch starts, because in the other order it could cover a page chosen by
    // the fetch.
    ShowPage(page_loading);
    if (tree_) tree_->GetEntLst();
}

// The range test relies on page_loading being the lowest page number and page_tree the highest.
// The result is 0 in every case, so it does not tell whether the page was shown.
int dlg_impl::ShowPage(int page) {
    if (page < page_loading || page > page_tree || !pages_) return 0;
    pages_->SelectItem(page);
    if (page == page_empty) create_or_join();
    return 0;
}

// Any selection other than the three named pages counts as the empty page, and so does a window
// without pages.
int dlg_impl::GetCurrentPage() const {
    const int shown = pages_ ? pages_->GetCurSel() : page_empty;
    return shown == page_loading || shown == page_failed || shown == page_tree ? shown : page_empty;
}

// For type 2 the join page opens if the user has no enterprise or joining is allowed: a count of 0
// is enough alone, while a count of 3 needs allow_join_ent(). Missing data counts as 0. All other
// types take the create path, which needs allow_create_ent().
void dlg_impl::create_or_join() {
    glb::icommon_data_mgr* common = common_data();
    if (!common) return;
    if (common->get_add_ent_op_type() == 2) {
        kx::statebank_wrapper* data = services().global_data;
        const int32_t count = data && data->enterprise_mgr ? data->enterprise_mgr->get_ent_count() : 0;
        if (count <= 0 || common->allow_join_ent()) open_main_page(L"pc_join_organization_url");
        return;
    }
    if (!common->allow_create_ent()) return;
    // The create page is either built into the home view or a web page found by its key.
    if (common->is_create_ent_page_native()) {
        with_plugin<homeview::ihomeview_interface>(
            kx::module_ids::homeview, [](homeview::ihomeview_interface& home) { home.show_create_ent(); });
    } else {
        open_main_page(L"pc_creat_organization_url");
    }
}

void dlg_impl::open_main_page(const wchar_t* key) {
    const std::wstring url = service_url(key);
    // An empty address is logged but does not end the call: it is passed on together with its key.
    if (url.empty()) QEL_LOG_INFO(L"dlg_impl::open_main_page(): url[%ls] empty", key);
    UiLib::CPaintManagerUI* manager = GetPaintManager();
    kx::utility::open_service_page(
        manager ? manager->GetPaintWindow() : nullptr, key, url, [](const std::wstring& page) {
            with_plugin<homeview::ihomeview_interface>(
                kx::module_ids::homeview,
                [&](homeview::ihomeview_interface& home) { home.show_web_page(page.c_str()); });
        });
}

// Serves both the event for one enterprise and the one for a list of them.
void dlg_impl::remove_enterprise(uint32_t ent_id) {
    if (!tree_) return;
    UiLib::Dispatcher::Invoke([this, ent_id] { tree_->RemoveEnterprise(ent_id); });
    // The count is right only if the removal has run by the time Invoke returns. At zero the empty
    // page opens and the shared event centre is told.
    if (tree_->enterprise_count() != 0) return;
    ShowPage(page_empty);
    UiLib::EventCenter::GetInstance().PostEvent(ev::EVT_ENT_LIST_EMPTY, 0, 0);
}

void dlg_impl::on_notify_click(UiLib::TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::wstring name = msg.pSender->GetName().GetData();
    if (name == L"btn_reload" && tree_) {
        tree_->GetEntLst();
    } else if (name == L"btn_enter_load_fail") {
        // The warning of an enterprise that failed to load fetches it again.
        if (enterprise_node* row = tree_ ? tree_->enterprise_of(msg.pSender) : nullptr) row->DonwloadEnterprise();
    }
}

// Takes requests from the tree itself or from a row of this tree, and ignores other controls. The
// menu follows the selected row, not the sender.
void dlg_impl::on_context_menu(UiLib::TNotifyUI& msg) {
    if (!tree_ || !GetPaintManager()) return;
    auto* sender_row = dynamic_cast<UiLib::CTreeNodeUI*>(msg.pSender);
    if (msg.pSender != tree_ && (!sender_row || sender_row->GetTreeView() != tree_)) return;
    const directory_rows::shown_row* selected = tree_->selected_row();
    const wchar_t* skin = nullptr;
    if (selected && selected->member >= 0) {
        skin = L"orgpane/menu_user.xml";
        const uint32_t user_id = selected->node->members[static_cast<size_t>(selected->member)].user_id;
        // Kept as a member because the menu's callbacks need it after this method has returned,
        // when the selection may be another.
        menu_user_ = std::to_wstring(static_cast<int32_t>(user_id));
    } else if (selected && selected->node->is_root()) {
        skin = L"orgpane/menu_ent.xml";
    }
    // Department rows have no menu.
    if (!skin) return;
    // The mouse point is relative to the window, while the popup is placed on the screen.
    UiLib::POINT point = msg.ptMouse;
    UiLib::ClientToScreen(GetPaintManager()->GetPaintWindow(), &point);
    auto* menu = new UiLib::CMenuWnd(this);
    menu->PopupMenu(skin, point, 1, this);
}

// Hides the entry for a user who is already a friend and for the signed-in user. Without the
// global data neither can be told, and the entry stays visible.
void dlg_impl::OnMenuItemInit(UiLib::CMenuElementUI* element) {
    if (!element || element->GetName() != L"add_friend") return;
    kx::statebank_wrapper* data = services().global_data;
    // The text is the id in signed form, and this turns it back: 4294967295 was stored as "-1",
    // which wcstoul negates as unsigned, giving 4294967295 again.
    const auto user = static_cast<uint32_t>(std::wcstoul(menu_user_.c_str(), nullptr, 10));
    const bool known = data && data->buddy_mgr && data->buddy_mgr->FindFriend(user);
    const bool own = data && static_cast<uint32_t>(data->user_mgr.get_user_number()) == user;
    if (known || own) element->SetVisible(false);
}

// The first three commands use the user id kept when the menu opened. The two update commands use
// the selection at the time of the click.
void dlg_impl::OnMenuItemClick(UiLib::LPCTSTR name) {
    if (!name) return;
    const std::wstring command = name;
    if (command == L"send_msg") {
        with_plugin<talkpane::talkpane_interface>(
            kx::module_ids::talkpane, [this](talkpane::talkpane_interface& chat) {
                chat.OpenChat(e_single_chat, menu_user_.c_str(), 0, nullptr);
            });
    } else if (command == L"show_person_info") {
        with_plugin<popkit::dlg_info_card_interface>(
            kx::module_ids::popkit,
            [this](popkit::dlg_info_card_interface& cards) { cards.show_user_card(menu_user_.c_str(), 0); });
    } else if (command == L"add_friend") {
        with_plugin<peoplepane::ipeoplepane>(
            kx::module_ids::peoplepane,
            [this](peoplepane::ipeoplepane& people) { people.show_search_buddy(menu_user_.c_str()); });
    } else if (command == L"update_ent_lst" || command == L"update_curr_ent") {
        const directory_rows::shown_row* selected = tree_ ? tree_->selected_row() : nullptr;
        // The selection may have changed since the menu opened, so both commands go on only if an
        // enterprise's own row is selected now.
        if (!selected || selected->member >= 0 || !selected->node->is_root()) return;
        const enterprise_node* row = selected->node->enterprise;
        if (command == L"update_ent_lst")
            ent_request_throttle::instance().RequestEntList();
        else
            ent_request_throttle::instance().RequestEntFull(row->ent_id());
    }
}

}  // namespace qel::orgpane
