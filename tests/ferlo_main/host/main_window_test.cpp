#include <cstdlib>
#include <gtest/gtest.h>

#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/dlg_login.h"
#include "ferlo_host/dll_manager.h"
#include "ferlo_host/ferlo_main.h"
#include "ferlo_host/main_object.h"
#include "ferlo_host/process_mutex.h"
#include "install_tree.h"
#include "uilib/message_box.h"
#include "uilib/paint_manager.h"
#include "uitest/ui_driver.h"

using namespace ferlo;

namespace {

// The process's loader over a fixture tree with a component and two plug-ins, and the host's
// skins, for as long as the test runs.
class host_windows : public ::testing::Test {
protected:
    void SetUp() override {
        tree.add_standard_modules();
        tree.write_modules_xml({"bin/test_component.dll"}, {"bin/plugin_a.dll", "bin/plugin_b.dll"});
        UiLib::CPaintManagerUI::SetResourcePath(QEL_SOURCE_DIR L"/resources/data/skins/");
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
    ASSERT_EQ(window->tabs().size(), 2u);
    EXPECT_EQ(window->tabs()[0].module_id, L"idll.plugin_a.dll");
    EXPECT_EQ(window->tabs()[1].name, L"tab_plugin_b.dll");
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
