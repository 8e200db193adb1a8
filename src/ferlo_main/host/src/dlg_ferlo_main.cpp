/*
 * Runs the client's main window from set-up to exit. InitWindow names the window to the host,
 * registers the event handlers and starts the tray, commands, hotkeys and badges; the first
 * windowinit notification starts the event bus and the idle timer and fills in the user's details.
 * Control notifications come in through GetMessageMap, raw window messages through HandleMessage
 * and MessageHandler, and event-centre events through handlers that listen stores in events_.
 * Several closing gestures only hide the window, while exit_app logs out and ends the program.
 * OnFinalMessage then deletes the object.
 */
#include "ferlo_host/dlg_ferlo_main.h"

#include <atomic>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/command_line.h"
#include "ferlo_host/dialog_folder_store.h"
#include "ferlo_host/dlg_login.h"
#include "ferlo_host/dll_manager.h"
#include "ferlo_host/host_events.h"
#include "ferlo_host/idle_time.h"
#include "ferlo_host/main_object.h"
#include "ferlo_host/program_restart.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/iim_auth.h"
#include "interface/search_panel_interface.h"
#include "uilib/language.h"
#include "uilib/message_box.h"
#include "uilib/paint_manager.h"
#include "uilib/process_windows.h"

namespace ferlo {

dlg_ferlo_main::dlg_ferlo_main() : VirtualWindowBase(&m_PaintManager, this) {}

// The handlers go first because they capture this. The manager may already be gone, in which case
// nothing is left to unregister. The host's main window is cleared only while it is still this
// one, so a window set in its place stays.
dlg_ferlo_main::~dlg_ferlo_main() {
    remove_events();
    forget_dialog_folder_store();
    if (search_panel_) search_panel_->release();
    dll_manager* manager = dll_manager::current();
    if (!manager) return;
    manager->unregist_plugins();
    if (manager->main().main_window() == this) manager->main().set_main_window(nullptr);
}

const UiLib::CNotifyPump::MessageMap* dlg_ferlo_main::GetMessageMap() const {
    // Being static, the map is built once and the returned pointer stays valid. The base class's
    // map is passed in as the parent.
    static const MessageMap map{WindowImplBase::GetMessageMap(),
                                {On(L"click", nullptr, &dlg_ferlo_main::OnClick),
                                 On(L"selectchanged", nullptr, &dlg_ferlo_main::on_tab_select_changed),
                                 On(L"itemdbclick", nullptr, &dlg_ferlo_main::on_item_dbclick),
                                 On(L"windowinit", nullptr, &dlg_ferlo_main::on_window_init),
                                 On(L"textchanged", nullptr, &dlg_ferlo_main::on_search_text_changed),
                                 On(L"itemselect", nullptr, &dlg_ferlo_main::on_ent_combo_select)}};
    return &map;
}

UiLib::CControlUI* dlg_ferlo_main::control(const wchar_t* name) const {
    // The cast is needed because this method is const and FindControl is called on a non-const
    // manager. Callers that use the result test it for null first, since a skin may lack the
    // control.
    return const_cast<UiLib::CPaintManagerUI&>(m_PaintManager).FindControl(name);
}

void dlg_ferlo_main::InitWindow() {
    QEL_LOG_DEBUG(L"dlg_ferlo_main::InitWindow");
    host().set_main_window(this);
    if (auto* logo = control(L"lab_logo"))
        logo->SetBkImage(host().get_skin_logo_path(L"gray_28.png").c_str());
    if (auto* search = control(L"main_search"))
        search->OnEvent += [this](void* event) { return on_search_key(event); };
    register_events();
    register_presence_events();
    start_update_paths();
    register_ent_events();
    register_first_login_event();
    register_notice_events();
    tray_start();
    register_account_events();
    refresh_head_picture();
    keep_dialog_folder_for_user();
    dlg_login::init_plugins();
    start_commands();
    start_hotkeys();
    start_badges();
    // 3600000 ms is one hour; each tick reaches save_offline_time through MessageHandler.
    UiLib::SetTimer(GetHWND(), offline_time_timer_id, 3600000);

    // The search page comes after the plug-ins' pages, so their page indexes stay as registered.
    auto* pages = dynamic_cast<UiLib::CContainerUI*>(control(L"tab_layout"));
    if (pages) {
        auto* search_page = new UiLib::CHorizontalLayoutUI;
        search_page->SetName(L"search");
        pages->Add(search_page);
        // The index is read after Add: with four pages already there the count becomes five and
        // search_page_ is 4.
        search_page_ = pages->GetCount() - 1;
    }
    void* found = nullptr;
    if (host().query_interface_ex(&found, qel::kx::module_ids::popkit,
                                  qel::kx::interface_names::panel_search_result_main) &&
        found) {
        // The reference from the query is kept for the window's life and released in the
        // destructor. Without the plug-in search_panel_ is not set, so its users test it.
        search_panel_ = static_cast<qel::popkit::ipanel_search_result_interface*>(found);
        search_panel_->create_panel(L"search", this);
    }
}

// The event centre is given the handler's raw address, and RemoveEvent needs that same address
// later. The handler therefore lives behind a unique_ptr: moving the registration, or growing
// events_, moves the pointer but not the handler itself.
void dlg_ferlo_main::listen(UiLib::EventCenter& centre, UiLib::UINT id,
                            std::function<void(UiLib::EventArgs&)> handler) {
    registration added{&centre, id, std::make_unique<UiLib::EventHandler>(std::move(handler))};
    centre.RegisterEvent(id, added.handler.get());
    events_.push_back(std::move(added));
}

void dlg_ferlo_main::register_events() {
    UiLib::EventCenter& main = get_main_event_center();
    UiLib::EventCenter& global = UiLib::EventCenter::GetInstance();
    listen(global, EVT_SEARCH_CLOSE, [this](UiLib::EventArgs&) { close_search(); });
    listen(global, EVT_SEARCH_FOCUS_EDIT, [this](UiLib::EventArgs&) {
        if (auto* search = control(L"main_search")) search->SetFocus();
    });
    listen(main, EVT_PATCH_UPDATE_LAUNCHED, [this](UiLib::EventArgs&) { exit_app(); });
    listen(global, qel::kx::ui_events::EVT_SHOW_MAIN_WINDOW, [this](UiLib::EventArgs&) { show_to_front(); });
    listen(global, EVT_SELECT_MAIN_TAB, [this](UiLib::EventArgs& args) {
        // The tab's name travels as a wide string in lpParam; an event without one is ignored.
        if (args.lpParam) select_tab(static_cast<const wchar_t*>(args.lpParam));
    });
}

// Each handler is taken out of its centre before clear destroys it, or the centre would keep a
// dangling pointer. A second call finds the list empty and does nothing, which matters because
// OnFinalMessage and the destructor both call this.
void dlg_ferlo_main::remove_events() {
    for (registration& each : events_) each.centre->RemoveEvent(each.id, each.handler.get());
    events_.clear();
}

void dlg_ferlo_main::on_window_init(UiLib::TNotifyUI&) {
    // A repeated windowinit must not start the bus, the input watch and the timer again.
    if (event_thread_started_) return;
    event_thread_started_ = true;
    host().event_bus().start();
    QEL_LOG_INFO(L"dlg_ferlo_main: system-event thread started");
    watch_toolkit_input();
    UiLib::SetTimer(GetHWND(), idle_timer_id, 1000);
    // The client starts in the tray.
    if (login_auto_minsize_ == 1) ShowWindow(false, false);
    fill_ent_combo();
    show_user_name();
    if (presence_host_) on_change_status(presence_host_->presence());
    if (auto* column = dynamic_cast<UiLib::CContainerUI*>(control(L"main_tab"));
        column && column->GetCount() > 0)
        if (auto* first = dynamic_cast<UiLib::COptionUI*>(column->GetItemAt(0))) first->Selected(true);
    update_setting_tip();
}

void dlg_ferlo_main::show_to_front() {
    ShowWindow(true, true);
}

// The fixed names are tried first, then on_ent_click, whose true result means the click is dealt
// with. A click that matches nothing goes to the base class.
void dlg_ferlo_main::OnClick(UiLib::TNotifyUI& msg) {
    const UiLib::CDuiString name = msg.pSender->GetName();
    if (name == L"log_btn" || name == L"btnSysClose" || name == L"btnSysMin") {
        ShowWindow(false, true);
    } else if (name == L"btn_head_user_status" || name == L"head_user_name" || name == L"head_user") {
        const bool head = name == L"head_user";
        UiLib::CControlUI* anchor = control(head ? L"head_user" : L"head_user_name");
        if (!anchor) return;
        // The menu overlaps the control's lower left corner by a few pixels. With left 20 and
        // bottom 60, the picture gives (15, 58) and the name (15, 55). These are client
        // coordinates, so they are converted to screen ones, as GetCursorPos gives for the add
        // menu.
        UiLib::POINT at{anchor->GetPos().left - 5, anchor->GetPos().bottom - 5 + (head ? 3 : 0)};
        UiLib::ClientToScreen(GetHWND(), &at);
        open_menu(L"main/menu_head.xml", at);
    } else if (name == L"main_setting") {
        show_settings(0);
    } else if (name == L"main_search_close") {
        clear_search_box();
        close_search();
        if (search_panel_) search_panel_->reset();
    } else if (on_ent_click(name.GetData())) {
    } else if (msg.pSender == control(L"main_add")) {
        UiLib::POINT at{};
        UiLib::GetCursorPos(&at);
        open_menu(L"main/menu_add.xml", at);
    } else {
        WindowImplBase::OnClick(msg);
    }
}

void dlg_ferlo_main::open_menu(const wchar_t* skin, UiLib::POINT at) {
    menu_keeper_.Popup(skin, at, 1, GetHWND());
}

void dlg_ferlo_main::OnMenuCreate(UiLib::CMenuWnd*) {
    menu_open_ = true;
}

void dlg_ferlo_main::OnMenuClose(UiLib::CMenuWnd*) {
    menu_open_ = false;
}

UiLib::LRESULT dlg_ferlo_main::HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) {
    // A WM_CLOSE with wParam 0 only hides the window and never reaches the base class. One with
    // another wParam goes on to the base class.
    if (uMsg == UiLib::WM_CLOSE && wParam == 0) {
        ShowWindow(false, true);
        return 0;
    }
    // Copy-data and hotkey messages are acted on here and still passed to the base class.
    // commands_ is null until start_commands has run.
    if (uMsg == UiLib::WM_COPYDATA && commands_) commands_->on_copy_data(lParam);
    if (uMsg == UiLib::WM_HOTKEY) on_hotkey(wParam);
    // The base class handles the message before the steps below, and its result is returned
    // whatever they do.
    const UiLib::LRESULT result = WindowImplBase::HandleMessage(uMsg, wParam, lParam);
    if (uMsg == WM_NCLBUTTONDOWN) {
        // A press on the caption moves the focus to the head picture, so the search box loses it.
        if (auto* head = control(L"head_user")) head->SetFocus();
    } else if (uMsg == UiLib::WM_SYSCOMMAND && wParam == UiLib::SC_CLOSE) {
        exit_app();
    }
    return result;
}

UiLib::LRESULT dlg_ferlo_main::MessageHandler(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam,
                                              bool& bHandled) {
    if (tray_message(uMsg, wParam, lParam)) return 0;
    // Alt+F4 is stopped here and hides the window. Passed on, Windows' default handling would turn
    // it into SC_CLOSE, for which HandleMessage calls exit_app.
    if (uMsg == WM_SYSKEYDOWN && wParam == VK_F4) {
        ShowWindow(false, true);
        bHandled = true;
        return 0;
    }
    if (uMsg == UiLib::WM_TIMER && wParam == process_work_runner::deferred_timer_id && commands_)
        commands_->run_deferred();
    if (uMsg == UiLib::WM_TIMER && wParam == start_timer_id) on_start_timer();
    if (uMsg == UiLib::WM_TIMER && wParam == offline_time_timer_id) save_offline_time();
    if (uMsg == UiLib::WM_TIMER && wParam == update_timer_id) on_update_timer();
    if (uMsg == UiLib::WM_TIMER && wParam == biz_popup_timer_id) {
        // A window timer repeats until killed, so it is killed first to make this one fire once.
        UiLib::KillTimer(GetHWND(), biz_popup_timer_id);
        show_pending_notice();
    }
    if (uMsg == UiLib::WM_TIMER && wParam == idle_timer_id && presence_) {
        // A set idle_time_ replaces the system's idle time. The tick comes about once a second,
        // from the 1000 ms timer set in on_window_init.
        presence_->on_idle_tick(idle_time_ ? idle_time_() : user_idle_milliseconds());
    }
    return WindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}

void dlg_ferlo_main::exit_app() {
    QEL_LOG_DEBUG(L"dlg_ferlo_main::exit_app");
    // Several paths lead here: the patch event, SC_CLOSE, the leave command and change_user. Only
    // a call for which begin_leaving returns true goes on, so the logout and the notice are not
    // repeated.
    if (!host().begin_leaving()) return;
    tray_stop();
    void* found = nullptr;
    if (host().query_interface_ex(&found, qel::kx::module_ids::svcbridge,
                                  qel::kx::interface_names::IImAuth) &&
        found) {
        auto* auth = static_cast<qel::pub::IImAuth*>(found);
        auth->Logout();
        auth->release();
    } else {
        // A failed query is only logged; the program still leaves, without a logout.
        QEL_LOG_ERROR(L"dlg_ferlo_main::exit_app() query_interface_ex failed");
    }
    notify_other_instances();
    for (const int timer : {biz_popup_timer_id, idle_timer_id, offline_time_timer_id})
        UiLib::KillTimer(GetHWND(), timer);
    Exit(1);
}

void dlg_ferlo_main::change_user() {
    const UiLib::CDuiString caption =
        UiLib::CLanguageUI::GetString(L"main_message_box", L"magbox_change_user_title");
    const UiLib::CDuiString text =
        UiLib::CLanguageUI::GetString(L"main_message_box", L"magbox_change_user_content");
    // Any answer but the first button, including closing the box, keeps the user signed in.
    if (UiLib::MessageBoxW::Show(GetHWND(), text.GetData(), caption.GetData(), 2, 2, 0, 0) !=
        UiLib::MessageBoxW::MBR_FIRST)
        return;
    // The new process is started first, and this one leaves only if that worked, so a failed start
    // does not leave the user without a client.
    if (restart_program(std::wstring(relaunch_logout))) exit_app();
}

void dlg_ferlo_main::OnFinalMessage(UiLib::HWND) {
    tray_stop();
    remove_events();
    // The window owns itself, so it must be created with new, and nothing may touch a member after
    // this line.
    delete this;
}

}  // namespace ferlo
