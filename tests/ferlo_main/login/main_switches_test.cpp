// The main window's settings of a client signed in through the real bridge against the loopback
// service: the user's stored settings read at the window's start, and the menu switches saved to
// the user database. One sign-in per process (the SDK takes its settings once).
#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/main_object.h"
#include "ferlo_host/tray_tool.h"
#include "interface/istr.h"
#include "interface/statebank_wrapper.h"
#include "main_session_tree.h"
#include "uilib/process_windows.h"
#include "uilib/window.h"
#include "uitest/ui_driver.h"

using namespace ferlo;

TEST_F(MainSession, StoredSettingsApplyAtTheStartAndTheMenuSwitchesReadBackFromTheUserDatabase) {
    dlg_ferlo_main* window = sign_in();
    ASSERT_NE(window, nullptr) << "signed in with the main window open";
    const UiLib::HWND handle = window->GetHWND();
    qel::kx::statebank_wrapper* data = manager->main().get_statebank_wrapper();
    qel::glb::icfg_mgr& settings = *data->cfg_mgr.get();

    // Item 0 at the start: the idle rule has the user's stored settings (their defaults).
    const idle_settings& idle = window->presence().settings;
    EXPECT_EQ(idle.state_time, 5);
    EXPECT_EQ(idle.state_unctrl_cancle_leave, 1);
    EXPECT_EQ(idle.state_delay, 1);
    EXPECT_EQ(window->login_auto_minsize(), 0);
    EXPECT_TRUE(UiLib::IsWindowVisible(handle));

    std::wstring account;
    {
        qel::glb::iuser_mgr* users = data->user_mgr.get();
        users->lock();
        qel::kx::interface_lock guard(users);
        account = qel::kx::istr_text(users->account);
    }
    ASSERT_FALSE(account.empty());
    struct Case {
        const wchar_t* item;
        int32_t qel::glb::icfg_mgr::*field;
    };
    for (const Case& c : {Case{L"menu_close_msg_sound", &qel::glb::icfg_mgr::close_msg_sound},
                          Case{L"menu_close_msg_alarm", &qel::glb::icfg_mgr::close_msg_alarm}}) {
        SCOPED_TRACE(testing::Message() << c.item);
        for (const int32_t saved : {1, 0}) {
            window->OnMenuItemClick(c.item);
            // The data store writes on its own thread: read until the value arrived.
            const auto read_back = [&] {
                settings.lock();
                settings.*c.field = 7;
                settings.unlock();
                if (!settings.load_user_settings(account.c_str())) return false;
                settings.lock();
                const int32_t read = settings.*c.field;
                settings.unlock();
                return read == saved;
            };
            EXPECT_TRUE(uitest::pump_until(read_back, 20000))
                << "read back from the user database: " << saved;
        }
    }
    window->OnMenuItemClick(L"menu_close_msg_alarm");
    EXPECT_TRUE(tray_tool::instance().alarm_closed()) << "the tray's alarm is closed";

    // The capture hot key reaches the common dialogs plug-in.
    UiLib::SendMessage(handle, UiLib::WM_HOTKEY, 3000, 0);
    EXPECT_EQ(tree.record_starting("popkit.dll start_capture 1").size(), 1u);

    window->Close();
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }, 20000));
}
