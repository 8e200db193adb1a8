#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/dlg_login.h"
#include "ferlo_host/dll_manager.h"
#include "ferlo_host/ferlo_main.h"
#include "ferlo_host/idle_time.h"
#include "ferlo_host/main_object.h"
#include "ferlo_host/main_seams.h"
#include "ferlo_host/net_adapter_detect_svc.h"
#include "ferlo_host/process_mutex.h"
#include "ferlo_host/process_work.h"
#include "ferlo_host/program_restart.h"
#include "ferlo_host/sip_line.h"
#include "hang_guard.h"
#include "install_tree.h"
#include "interface/event_ids.h"
#include "interface/istr.h"
#include "interface/pub/login_result.h"
#include "uilib/button.h"
#include "uilib/message_box.h"
#include "uilib/paint_manager.h"
#include "uilib/process_windows.h"
#include "uilib/tab_layout.h"
#include "uilib/tray_icon.h"
#include "uitest/ui_driver.h"
#include "winport/clock.h"
#include "test_folders.h"

using namespace ferlo;

namespace {

// The process's loader over a fixture tree with a component and two plug-ins, and the host's
// skins, for as long as the test runs.
class host_windows : public ::testing::Test {
protected:
    void SetUp() override {
        tree.add_standard_modules();
        tree.add_module("callpad", "callpad.dll");
        tree.add_module("panel_popkit", "popkit.dll");
        tree.write_modules_xml({"bin/test_component.dll"},
                               {"bin/plugin_a.dll", "bin/plugin_b.dll", "bin/callpad.dll", "bin/popkit.dll"});
        UiLib::CPaintManagerUI::SetResourcePath(test_folders::source(L"/resources/data/skins/"));
        manager = dll_manager::create_instance(tree.program_folder());
        ASSERT_TRUE(manager->load_log_module());
    }
    void TearDown() override {
        manager->main().event_bus().stop();
        manager->destroy_plugin_objs();
        manager->destroy_component_objs();
        manager->destroy_log_objs();
        dll_manager::destroy_instance();
        unsetenv(autoclose_variable);
    }

    bool logged(const std::string& text) const { return index_of(tree.record(), "log: " + text) >= 0; }
    void close_and_wait(UiLib::CWindowWnd* window) {
        const UiLib::HWND handle = window->GetHWND();
        window->Close();
        ASSERT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }));
    }

    install_tree tree;
    dll_manager* manager = nullptr;
};

}  // namespace

TEST_F(host_windows, MainWindowRegistersPluginsStartsEventsAndUnregistersLastFirst) {
    auto* window = new dlg_ferlo_main;
    ASSERT_NE(window->Create(nullptr, L"main", UiLib::WS_VISIBLE, 0), nullptr);
    EXPECT_EQ(manager->main().main_window(), window);
    ASSERT_EQ(window->tab_entries().size(), 2u);
    EXPECT_EQ(window->tab_entries().at(1).module_id, L"idll.plugin_a.dll");
    EXPECT_EQ(window->tab_entries().at(2).name, L"tab_plugin_b.dll");
    ASSERT_TRUE(uitest::pump_until([&] { return logged("dlg_ferlo_main: system-event thread started"); }));
    close_and_wait(window);
    EXPECT_TRUE(in_order(tree.record(), {"plugin_a.dll regist main=1 window=1 paint=1",
                                         "plugin_b.dll unregist", "plugin_a.dll unregist"}));
    EXPECT_EQ(tree.record_starting("plugin_a.dll destroyed").size(), 0u) << "unregistered, not yet released";
    EXPECT_EQ(manager->main().main_window(), nullptr);
}

TEST_F(host_windows, LoginWindowLoadsComponentsThenClosesOnRequest) {
    setenv(autoclose_variable, "1", 1);
    set_host_arguments({L"Ferlo:logout?"});
    auto* window = new dlg_login;
    const UiLib::HWND handle = window->Create(nullptr, L"login", UiLib::WS_VISIBLE, 0);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(window->mode().kind, start_mode::logout);
    ASSERT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }));
    EXPECT_TRUE(in_order(tree.record(), {"test_component.dll regist main=1 window=0 paint=0",
                                         "log: dlg_login: closing by request of MIRVO_AUTOCLOSE"}));
    EXPECT_EQ(tree.record_starting("plugin_a.dll").size(), 0u) << "plug-ins wait for the main window";
    EXPECT_EQ(manager->main().login_window(), nullptr);
    set_host_arguments({});
}

// A login window closed while the helper maps the bridge ends the program: the hand-off the
// helper queues behind the close finds nothing to load, and the bridge is never registered.
TEST_F(host_windows, ALoginWindowClosedWhileTheBridgeIsMappedNeverRegistersIt) {
    tree.add_module("plugin_a", "svcbridge.dll");
    tree.write_modules_xml({"bin/test_component.dll", "bin/svcbridge.dll"},
                           {"bin/plugin_a.dll", "bin/plugin_b.dll", "bin/callpad.dll", "bin/popkit.dll"});
    auto* window = new dlg_login;
    const UiLib::HWND handle = window->Create(nullptr, L"login", UiLib::WS_VISIBLE, 0);
    ASSERT_NE(handle, nullptr);
    // The close is queued before the helper starts, and the loop only turns once the helper has
    // mapped the bridge: its hand-off comes behind the close.
    window->Close();
    manager->load_later_components();
    const std::string bridge = (tree.bin() / "svcbridge.dll").string();
    ASSERT_TRUE(hang_guard::poll_until(
        [&] {
            void* mapped = dlopen(bridge.c_str(), RTLD_NOW | RTLD_NOLOAD);
            if (mapped) dlclose(mapped);
            return mapped != nullptr;
        },
        std::chrono::seconds(5)))
        << "the helper maps the bridge";
    ASSERT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }));
    ASSERT_TRUE(uitest::pump_posted()) << "the hand-off, queued before this, has had its turn";
    // The test module records under its own name.
    EXPECT_TRUE(tree.record_starting("plugin_a.dll").empty()) << "no module object was made";
    EXPECT_TRUE(tree.record_starting("log: enter loading [" + bridge).empty());
}

TEST_F(host_windows, LoginStopsWithoutTheGlobalDataOrAnArgument) {
    auto* window = new dlg_login;
    ASSERT_NE(window->Create(nullptr, L"login", UiLib::WS_VISIBLE, 0), nullptr);
    window->DoLoginParlo(L"alice", L"secret");
    EXPECT_FALSE(process_mutex::instance().IsUserLogging(L"alice"))
        << "no attempt without the saved-login store";
    EXPECT_EQ(window->login_request(), 0u);

    window->DoLoginParlo(L"alice", nullptr);
    EXPECT_TRUE(
        logged("void dlg_login::DoLoginParlo(LPCTSTR lpszAccount, LPCTSTR lpszPassword) lpszAccount or "
               "lpszPassword is null!"));
    close_and_wait(window);
}

namespace {

// The main window made the way the login window makes it, over the fixture's two plug-ins (each
// registers a button with a page in "tab_layout").
class main_window : public host_windows {
protected:
    void SetUp() override {
        host_windows::SetUp();
        window = new dlg_ferlo_main;
        ASSERT_NE(window->Create(nullptr, L"main", UiLib::WS_VISIBLE, 0), nullptr);
        handle = window->GetHWND();
        ASSERT_TRUE(
            uitest::pump_until([&] { return logged("dlg_ferlo_main: system-event thread started"); }));
    }
    void TearDown() override {
        if (UiLib::IsWindow(handle)) close_and_wait(window);
        host_windows::TearDown();
    }
    UiLib::CPaintManagerUI& manager_of_window() { return *window->paint_manager(); }
    int selected_page(const wchar_t* layout) {
        return static_cast<UiLib::CTabLayoutUI*>(manager_of_window().FindControl(layout))->GetCurSel();
    }
    bool visible(const wchar_t* name) { return manager_of_window().FindControl(name)->IsVisible(); }
    bool button_selected(const wchar_t* name) {
        return static_cast<UiLib::COptionUI*>(manager_of_window().FindControl(name))->IsSelected();
    }
    bool shown() { return window->GetWidget()->isVisible(); }

    dlg_ferlo_main* window = nullptr;
    UiLib::HWND handle = nullptr;
};

main_tab_info tab(int32_t show_kind, int32_t page_kind, const wchar_t* name, const wchar_t* module) {
    main_tab_info made;
    made.show_kind = show_kind;
    made.page_kind = page_kind;
    made.caption = name;
    made.name = name;
    made.module_id = module;
    return made;
}

}  // namespace

TEST_F(main_window, TabsGetButtonsInOrderAndSelectTheirPagesWhenClicked) {
    window->add_main_tab(tab(1, 7, L"tab_outer", L"idll.plugin_b.dll"));
    window->add_main_tab(tab(1, 6, L"tab_no_page", L"idll.plugin_a.dll"));
    window->add_main_tab(tab(1, 9, L"tab_unknown_kind", L"idll.plugin_a.dll"));
    const std::map<int, main_tab_entry>& tabs = window->tab_entries();
    ASSERT_EQ(tabs.size(), 4u) << "an unknown page kind drops the whole record";
    struct expected {
        int order;
        const wchar_t* name;
        int page_kind;
        int page_index;
    };
    for (const expected& each :
         {expected{1, L"tab_plugin_a.dll", 5, 0}, expected{2, L"tab_plugin_b.dll", 5, 1},
          expected{3, L"tab_outer", 7, 1}, expected{4, L"tab_no_page", 6, -1}}) {
        SCOPED_TRACE(testing::Message() << each.order);
        EXPECT_EQ(tabs.at(each.order).name, each.name);
        EXPECT_EQ(tabs.at(each.order).page_kind, each.page_kind);
        EXPECT_EQ(tabs.at(each.order).page_index, each.page_index);
        EXPECT_EQ(manager_of_window().FindControl(each.name)->GetTag(),
                  static_cast<UiLib::UINT_PTR>(each.order));
    }
    EXPECT_EQ(manager_of_window().FindControl(L"tab_unknown_kind"), nullptr);

    ASSERT_TRUE(uitest::click(*window, manager_of_window(), L"tab_outer"));
    ASSERT_TRUE(uitest::pump_until([&] { return window->last_tab() == L"tab_outer"; }));
    EXPECT_EQ(selected_page(L"all_layout"), 1);
    EXPECT_EQ(tree.record_starting("plugin_b.dll post 0 code 21250").size(), 1u);

    ASSERT_TRUE(uitest::click(*window, manager_of_window(), L"tab_no_page"));
    ASSERT_TRUE(uitest::pump_until([&] { return window->last_tab() == L"tab_no_page"; }));
    EXPECT_TRUE(button_selected(L"tab_no_page"));
    EXPECT_FALSE(button_selected(L"tab_outer"));
    EXPECT_EQ(selected_page(L"all_layout"), 1) << "a tab without a page selects only its button";

    ASSERT_TRUE(uitest::click(*window, manager_of_window(), L"tab_plugin_b.dll"));
    ASSERT_TRUE(uitest::pump_until([&] { return window->last_tab() == L"tab_plugin_b.dll"; }));
    EXPECT_EQ(selected_page(L"all_layout"), 0);
    EXPECT_EQ(selected_page(L"tab_layout"), 1);

    window->add_main_tab(tab(2, 6, L"tab_hidden", L"idll.plugin_a.dll"));
    EXPECT_EQ(manager_of_window().FindControl(L"main_tab")->GetFixedHeight(), 66 * 4 + 50);
}

// A plug-in's window goes into the page of its tab's name, not into the tab's button of that name
// (found first in the tree): otherwise every plug-in page of the installed program stays blank.
TEST_F(main_window, APluginsWindowFillsThePageOfItsTab) {
    struct page : UiLib::IVirtualWindow {
        UiLib::CDuiString GetSkinFile() override {
            return UiLib::CDuiString(L"<VerticalLayout><Button name=\"page_content\"/></VerticalLayout>");
        }
    } plugin_window;
    main_tab_info made = tab(1, 5, L"tab_with_window", L"idll.plugin_a.dll");
    made.window = static_cast<UiLib::IVirtualWindow*>(&plugin_window);
    window->add_main_tab(made);
    UiLib::CControlUI* content = manager_of_window().FindControl(L"page_content");
    ASSERT_NE(content, nullptr) << "the window's skin joined the main window";
    ASSERT_NE(content->GetParent(), nullptr);
    const UiLib::CControlUI* holder = content->GetParent()->GetParent();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetName().str(), L"tab_with_window");
    EXPECT_EQ(holder->GetParent(), manager_of_window().FindControl(L"tab_layout")) << "the tab's page";
    EXPECT_EQ(manager_of_window().FindControl(L"tab_with_window")->GetTag(), static_cast<UiLib::UINT_PTR>(3))
        << "the name still finds the tab's button";
}

// The discovery tab hides the search row (its results show in the pages the work desk covers);
// the user's row and the window's own row (its menu, minimise and close buttons) stay, on that
// tab as on every other.
TEST_F(main_window, TheDiscoveryTabHidesTheSearchRowAndKeepsTheUsersAndTheWindowsRows) {
    window->add_main_tab(tab(1, 6, L"discovery", L"idll.plugin_a.dll"));
    const auto shown_in_window = [&](const wchar_t* name) {
        for (UiLib::CControlUI* at = manager_of_window().FindControl(name); at; at = at->GetParent())
            if (!at->IsVisible()) return false;
        return true;
    };
    for (const wchar_t* name : {L"discovery", L"tab_plugin_a.dll"}) {
        SCOPED_TRACE(testing::Message() << name);
        window->select_tab(name);
        const bool discovery = std::wstring(name) == L"discovery";
        EXPECT_EQ(shown_in_window(L"main_search"), !discovery);
        for (const wchar_t* button : {L"head_user", L"head_user_name", L"btn_head_user_status", L"main_add",
                                      L"main_setting", L"btnSysMin", L"btnSysClose"})
            EXPECT_TRUE(shown_in_window(button)) << button;
    }
}

TEST_F(main_window, SearchBoxSelectsTheSearchPageAndEmptyingItReturnsToTheLastTab) {
    window->select_tab(L"tab_plugin_b.dll");
    const int tab_page = selected_page(L"tab_layout");
    ASSERT_TRUE(uitest::click(*window, manager_of_window(), L"main_search"));
    uitest::type_text(*window, L"张");
    ASSERT_TRUE(uitest::pump_until([&] { return visible(L"main_search_close"); }));
    EXPECT_FALSE(visible(L"main_search_icon"));
    EXPECT_NE(selected_page(L"tab_layout"), tab_page);
    EXPECT_EQ(manager_of_window().FindControl(L"tab_layout")->GetName(), L"tab_layout");
    EXPECT_EQ(static_cast<UiLib::CTabLayoutUI*>(manager_of_window().FindControl(L"tab_layout"))
                  ->GetItemAt(selected_page(L"tab_layout"))
                  ->GetName(),
              L"search");

    EXPECT_TRUE(in_order(tree.record(), {"popkit.dll create_panel search", "popkit.dll Search 张"}));

    uitest::type_text(*window, L"\b");
    ASSERT_TRUE(uitest::pump_until([&] { return visible(L"main_search_icon"); }));
    EXPECT_FALSE(visible(L"main_search_close"));
    EXPECT_EQ(selected_page(L"tab_layout"), tab_page);

    uitest::type_text(*window, L"  ");
    ASSERT_TRUE(uitest::pump_until([&] { return visible(L"main_search_close"); }));
    EXPECT_EQ(selected_page(L"tab_layout"), tab_page) << "blanks search nothing";
    EXPECT_EQ(tree.record_starting("popkit.dll Search").size(), 1u);

    ASSERT_TRUE(uitest::click(*window, manager_of_window(), L"main_search_close"));
    ASSERT_TRUE(uitest::pump_until([&] { return visible(L"main_search_icon"); }));
    EXPECT_TRUE(manager_of_window().FindControl(L"main_search")->GetText().IsEmpty());
    EXPECT_EQ(window->last_tab(), L"tab_plugin_b.dll");
}

TEST_F(main_window, CloseButtonsAltF4AndCloseMessageOnlyHideTheWindow) {
    const std::function<void()> hides[] = {
        [&] { uitest::click(*window, manager_of_window(), L"btnSysClose"); },
        [&] { UiLib::SendMessage(handle, dlg_ferlo_main::WM_SYSKEYDOWN, dlg_ferlo_main::VK_F4, 0); },
        [&] { UiLib::SendMessage(handle, UiLib::WM_CLOSE, 0, 0); },
    };
    for (const auto& hide : hides) {
        window->ShowWindow(true, true);
        ASSERT_TRUE(uitest::pump_until([&] { return shown(); }));
        hide();
        ASSERT_TRUE(uitest::pump_until([&] { return !shown(); }));
        EXPECT_TRUE(UiLib::IsWindow(handle));
    }
}

TEST_F(main_window, ChangeOfUserRestartsWithTheLogoutFormAndTheClientLeavesOnce) {
    std::vector<std::vector<std::wstring>> started;
    set_program_launcher([&](const std::wstring&, const std::vector<std::wstring>& arguments) {
        started.push_back(arguments);
        return true;
    });
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_FIRST);
    window->OnMenuItemClick(L"menu_modify_user");
    ASSERT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }));
    set_program_launcher(nullptr);
    UiLib::MessageBoxW::SetUnattendedAnswer(-1);
    EXPECT_EQ(started, (std::vector<std::vector<std::wstring>>{{L"Ferlo:logout?"}}));

    // The system menu's close of a second window (an update hand-off during the exit, say) ends nothing more.
    window = new dlg_ferlo_main;
    ASSERT_NE(window->Create(nullptr, L"main", UiLib::WS_VISIBLE, 0), nullptr);
    handle = window->GetHWND();
    UiLib::SendMessage(handle, UiLib::WM_SYSCOMMAND, UiLib::SC_CLOSE, 0);
    ASSERT_TRUE(uitest::pump_posted());
    EXPECT_TRUE(UiLib::IsWindow(handle));
    EXPECT_EQ(tree.record_starting("log: dlg_ferlo_main::exit_app() query_interface_ex failed").size(), 1u);
}

TEST_F(main_window, PresenceChoicesAndTheIdleTimerReachThePresenceRules) {
    int asked = 0;
    window->set_idle_time_source([&] {
        ++asked;
        return uint64_t{0};
    });
    ASSERT_TRUE(uitest::fire_timer(*window, dlg_ferlo_main::idle_timer_id));
    EXPECT_EQ(asked, 1) << "each tick asks for the idle time";

    // Without the global data the user counts as offline; without the bridge nothing changes.
    window->OnMenuItemClick(L"menu_status_busy");
    EXPECT_TRUE(logged("dlg_ferlo_main::change_status(int status) query IImAuth failed"));
    EXPECT_FALSE(window->presence().offline_by_user);
    window->OnMenuItemClick(L"menu_status_offline");
    EXPECT_TRUE(logged("dlg_ferlo_main::OnMenuStatusOffline status == qel::estatus::e_status_offline."));
}

TEST_F(main_window, ForcedWaysOutRestartWithTheirFormOrNoneAndEnd) {
    qel::kx::str_impl time_text(L"09:30");
    qel::pub::LoginResultImpl token_gone;
    token_gone.code = 2514;
    token_gone.msgText.assign(L"token expired");
    qel::pub::LoginResultImpl watched_failure;
    watched_failure.code = 2514;
    watched_failure.flag = 1;
    struct row {
        const char* what;
        UiLib::UINT id;
        UiLib::WPARAM wparam;
        UiLib::LPARAM lparam;
        bool ends;
        std::vector<std::vector<std::wstring>> started;
    };
    const row rows[] = {
        {"kick-out with relaunch", 22234, 1, 13, true, {{L"Ferlo:forceout?code=13&device=1"}}},
        {"kick-out from a computer", 22234, reinterpret_cast<UiLib::WPARAM>(&time_text), 15, true, {}},
        {"invalid token",
         22230,
         static_cast<UiLib::WPARAM>(-1),
         reinterpret_cast<UiLib::LPARAM>(&token_gone),
         true,
         {{}}},
        {"failure someone watches",
         22230,
         static_cast<UiLib::WPARAM>(-1),
         reinterpret_cast<UiLib::LPARAM>(&watched_failure),
         false,
         {}},
    };
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_FIRST);
    for (const row& each : rows) {
        SCOPED_TRACE(each.what);
        if (!UiLib::IsWindow(handle)) {
            window = new dlg_ferlo_main;
            ASSERT_NE(window->Create(nullptr, L"main", UiLib::WS_VISIBLE, 0), nullptr);
            handle = window->GetHWND();
        }
        std::vector<std::vector<std::wstring>> started;
        set_program_launcher([&](const std::wstring&, const std::vector<std::wstring>& arguments) {
            started.push_back(arguments);
            return true;
        });
        net_adapter_detect_svc::instance().start(1);
        const size_t lines_down = tree.record_starting("callpad.dll un_register").size();
        // The lock event goes through the host's bus to the modules that subscribe to it.
        const auto locks = [&] {
            return tree.record_starting("log: __dispatch_sys_event: event_type = 3, ev = 21140").size();
        };
        const size_t locks_before = locks();
        get_main_event_center().SendEvent(each.id, each.wparam, each.lparam);
        if (each.ends) {
            EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }));
            // Forced out: the SIP line down, the client locked, the watcher stopped.
            EXPECT_EQ(tree.record_starting("callpad.dll un_register").size(), lines_down + 1);
            EXPECT_TRUE(uitest::pump_until([&] { return locks() == locks_before + 1; }));
            EXPECT_TRUE(net_adapter_detect_svc::instance().stopping());
        } else {
            EXPECT_TRUE(UiLib::IsWindow(handle));
            EXPECT_FALSE(net_adapter_detect_svc::instance().stopping());
            EXPECT_EQ(locks(), locks_before);
        }
        set_program_launcher(nullptr);
        EXPECT_EQ(started, each.started);
    }
    net_adapter_detect_svc::instance().stop();
    UiLib::MessageBoxW::SetUnattendedAnswer(-1);
}

namespace {

UiLib::LRESULT send_record(UiLib::HWND window, int32_t command, const std::wstring& text) {
    process_work_data record = make_process_work(command, 0, text);
    UiLib::COPYDATASTRUCT data{0, sizeof record, &record};
    return UiLib::SendMessage(window, UiLib::WM_COPYDATA, 0, reinterpret_cast<UiLib::LPARAM>(&data));
}

}  // namespace

TEST_F(host_windows, CommandLineWaitsForTheLoginResultAndRecordsOfOtherProcessesRunAtOnce) {
    std::vector<std::wstring> calls;
    dlg_ferlo_main::set_command_actions_hook([&](process_work_actions& actions) {
        actions.open_chat = [&](const std::wstring& id) { calls.push_back(L"chat " + id); };
        actions.cache_user = [&](uint32_t id, const std::wstring& name) {
            calls.push_back(L"cache " + std::to_wstring(id) + L" " + name);
        };
    });
    set_host_arguments({L"Ferlo:chat?user_id=1001&inner_id=5&user_name=Ann"});
    auto* window = new dlg_ferlo_main;
    ASSERT_NE(window->Create(nullptr, L"main", UiLib::WS_VISIBLE, 0), nullptr);
    set_host_arguments({});
    dlg_ferlo_main::set_command_actions_hook(nullptr);
    EXPECT_NE(UiLib::GetPublishedHandle(window->GetHWND()), window->GetHWND())
        << "addressable by other processes";
    EXPECT_TRUE(calls.empty());

    get_main_event_center().SendEvent(qel::kx::events::WM_GLB_IM2UI_IM_REG_RET, 1, 1);
    EXPECT_EQ(calls, (std::vector<std::wstring>{L"cache 1001 ann", L"chat 1001"}));

    calls.clear();
    send_record(window->GetHWND(), command_chat, L"chat?user_id=7&inner_id=1&user_name=Bo");
    EXPECT_EQ(calls, (std::vector<std::wstring>{L"cache 7 Bo", L"chat 7"}));
    // Calls reach the call plug-in.
    send_record(window->GetHWND(), command_call, L"call?phone_num=123");
    send_record(window->GetHWND(), command_videocall, L"videocall?ferlo_id=77");
    EXPECT_TRUE(in_order(tree.record(), {"callpad.dll voice_call 123", "callpad.dll video_call 77"}));
    close_and_wait(window);
}

TEST_F(host_windows, HotKey3002OpensThePendingTrayEntryOrTogglesTheWindow) {
    auto* window = new dlg_ferlo_main;
    const UiLib::HWND handle = window->Create(nullptr, L"main", UiLib::WS_VISIBLE, 0);
    ASSERT_NE(handle, nullptr);
    int pending = 0;
    int opened = 0;
    seams().pending_count = [&] { return pending; };
    seams().open_first = [&] { ++opened; };
    ASSERT_TRUE(UiLib::IsWindowVisible(handle));
    UiLib::SendMessage(handle, UiLib::WM_HOTKEY, 3002, 0);
    EXPECT_FALSE(UiLib::IsWindowVisible(handle));
    UiLib::SendMessage(handle, UiLib::WM_HOTKEY, 3002, 0);
    EXPECT_TRUE(UiLib::IsWindowVisible(handle));
    pending = 2;
    UiLib::SendMessage(handle, UiLib::WM_HOTKEY, 3002, 0);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(UiLib::IsWindowVisible(handle));
    window->ShowWindow(false, false);
    UiLib::SendMessage(handle, UiLib::WM_HOTKEY, 3001, 0);
    EXPECT_TRUE(UiLib::IsWindowVisible(handle));
    seams() = default_seams();
    close_and_wait(window);
}

TEST_F(host_windows, LoginWindowEndsOnTheCloseRecordOfExactSizeOnly) {
    auto* window = new dlg_login;
    const UiLib::HWND handle = window->Create(nullptr, L"login", UiLib::WS_VISIBLE, 0);
    ASSERT_NE(handle, nullptr);
    process_work_data record = make_process_work(command_leave, 0, L"");
    UiLib::COPYDATASTRUCT shorter{0, 4, &record};
    UiLib::SendMessage(handle, UiLib::WM_COPYDATA, 0, reinterpret_cast<UiLib::LPARAM>(&shorter));
    send_record(handle, command_chat, L"");
    ASSERT_TRUE(uitest::pump_posted());
    EXPECT_TRUE(UiLib::IsWindow(handle));
    send_record(handle, command_leave, L"");
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }));
}

TEST_F(host_windows, TrayClicksShowTheWindowOnceAndTheTrayRestartAddsTheIconAgain) {
    UiLib::RecordingTray recording;
    auto* window = new dlg_ferlo_main;
    ASSERT_NE(window->Create(nullptr, L"main", 0, 0), nullptr);
    ASSERT_EQ(recording.icons().size(), 1u);
    EXPECT_EQ(recording.icons()[0].callback, 21127u);
    QWidget* widget = window->GetWidget();

    // A single click acts once its 300 ms passed (scaled here), not before.
    uitest::TimerScale fast(0.01);
    ASSERT_TRUE(recording.mouse(*window, 0, UiLib::WM_LBUTTONUP));
    EXPECT_FALSE(widget->isVisible());
    EXPECT_TRUE(uitest::pump_until([&] { return widget->isVisible(); }, 3000));

    // A double click (Qt: a click, then a double click) shows it at once and the click then
    // does nothing more.
    window->ShowWindow(false);
    ASSERT_TRUE(recording.mouse(*window, 0, UiLib::WM_LBUTTONUP));
    ASSERT_TRUE(recording.mouse(*window, 0, UiLib::WM_LBUTTONDBLCLK));
    EXPECT_TRUE(widget->isVisible());
    window->ShowWindow(false);
    // The unscaled 300 ms is long past the click's scaled wait; its act would be posted then.
    ASSERT_TRUE(uitest::pump_past_timer(300));
    ASSERT_TRUE(uitest::pump_posted());
    EXPECT_FALSE(widget->isVisible()) << "the first click did not act as well";

    recording.restart();
    EXPECT_EQ(recording.icons().size(), 1u) << "added again";
    close_and_wait(window);
    EXPECT_TRUE(recording.icons().empty());
}
TEST_F(main_window, ConnectionEventsShowTheUserOfflineAndMoveTheSipLine) {
    const auto head_background = [&] {
        return std::wstring(manager_of_window().FindControl(L"head_user")->GetBkImage());
    };
    const struct {
        const char* what;
        UiLib::UINT id;
        UiLib::WPARAM wparam;
        UiLib::LPARAM lparam;
        bool grey;
        std::vector<std::string> line;
    } rows[] = {
        {"connection lost", 22231, 0, 0, true, {"callpad.dll un_register"}},
        {"session ended", 22235, 0, 0, true, {"callpad.dll un_register"}},
        {"new server settings", 24177, 1, 1, false, {"callpad.dll un_register", "callpad.dll register_user"}},
        {"settings without change", 24177, 1, 0, false, {}},
        {"settings failed", 24178, 1, 1, false, {}},
    };
    for (const auto& each : rows) {
        SCOPED_TRACE(each.what);
        window->set_head_image(L"/faces/me.png");
        window->on_change_status(presence_online);
        ASSERT_EQ(head_background().find(L"gray"), std::wstring::npos);
        const std::vector<std::string> before = tree.record_starting("callpad.dll");
        get_main_event_center().SendEvent(each.id, each.wparam, each.lparam);
        EXPECT_EQ(head_background().find(L"gray='true'") != std::wstring::npos, each.grey)
            << head_background();
        // The loader ends the line's worker before the plug-ins go: every queued call has run.
        sip_line::drain();
        std::vector<std::string> after = tree.record_starting("callpad.dll");
        after.erase(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(before.size()));
        EXPECT_EQ(after, each.line);
    }
}

TEST_F(host_windows, QueuedSipLineCallsEndBeforeThePluginsAreReleased) {
    ASSERT_TRUE(manager->init_component());
    ASSERT_TRUE(manager->init_plugins());
    for (int round = 0; round < 20; ++round) sip_line::register_again_later();
    manager->destroy_plugin_objs();
    const std::vector<std::string> record = tree.record();
    const int destroyed = index_of(record, "callpad.dll destroyed");
    ASSERT_GE(destroyed, 0);
    EXPECT_EQ(std::count(record.begin(), record.end(), std::string("callpad.dll register_user")), 20);
    for (size_t line = static_cast<size_t>(destroyed) + 1; line < record.size(); ++line)
        EXPECT_EQ(record[line].rfind("callpad.dll", 0), std::string::npos) << record[line];
}

TEST(IdleTime, WithoutTheXServerItCountsFromTheToolkitsLastInput) {
    if (x_server_idle_milliseconds()) GTEST_SKIP() << "the toolkit runs on an X server, which answers itself";
    // The toolkit's application, when no earlier test of this process made one.
    int argc = 0;
    std::unique_ptr<QGuiApplication> application;
    if (!QCoreApplication::instance()) application = std::make_unique<QGuiApplication>(argc, nullptr);
    winport::ManualClock clock;
    winport::ScopedClock installed(clock);
    watch_toolkit_input();
    QObject target;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &key);
    EXPECT_EQ(user_idle_milliseconds(), 0u);
    clock.advance(std::chrono::minutes(5) + std::chrono::seconds(1));
    EXPECT_EQ(user_idle_milliseconds(), 301000u);
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &move);
    EXPECT_EQ(user_idle_milliseconds(), 0u);
    QEvent other(QEvent::Timer);
    clock.advance(std::chrono::seconds(2));
    QCoreApplication::sendEvent(&target, &other);
    EXPECT_EQ(user_idle_milliseconds(), 2000u) << "only keys and the mouse count as input";
}
