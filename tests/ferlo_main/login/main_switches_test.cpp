// The main window of a client signed in through the real bridge against the loopback service:
// the user's stored settings read at the window's start, the menu switches saved to the user
// database, and the account answered to another process of the user. One sign-in per process (the SDK takes its settings once).
#include <QProcess>
#include <filesystem>

#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/main_object.h"
#include "ferlo_host/tray_tool.h"
#include "framework/text.h"
#include "interface/istr.h"
#include "interface/statebank_wrapper.h"
#include "main_session_tree.h"
#include "temp_folder.h"
#include "uilib/process_windows.h"
#include "uilib/window.h"
#include "uitest/ui_driver.h"

using namespace ferlo;

TEST_F(MainSession, StoredSettingsApplyTheSwitchesReadBackAndAnotherProcessReadsTheAccount) {
    // A runtime folder of this test's own: other tests' windows are not found.
    TempFolder runtime("XDG_RUNTIME_DIR");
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

    // Another process of the user asks for the account (command 6) and gets the answer.
    int32_t id = 0;
    std::wstring name;
    {
        qel::glb::iuser_mgr* users = data->user_mgr.get();
        users->lock();
        qel::kx::interface_lock guard(users);
        id = static_cast<int32_t>(users->user->user_id);
        name = qel::kx::istr_text(users->user->nickname);
    }
    QProcess asker;
    asker.start(QString::fromUtf8(WINDOW_PEER), {QStringLiteral("ask"), QStringLiteral("ferlo_main")});
    ASSERT_TRUE(asker.waitForStarted(5000));
    ASSERT_TRUE(uitest::pump_until([&] { return asker.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(asker.exitCode(), 0) << "3: no answer";
    const std::string answer = asker.readAllStandardOutput().trimmed().toStdString();
    const std::string expected = "6 user_id=" + std::to_string(id) +
                                 "&user_name=" + qel::kx::utility::wide_to_utf8(name) + "&face_img=";
    ASSERT_EQ(answer.substr(0, expected.size()), expected);
    EXPECT_TRUE(std::filesystem::exists(answer.substr(expected.size()))) << answer;

    window->Close();
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }, 20000));
}
