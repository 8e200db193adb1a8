// The main window's global hot keys on a real X server (xvfb-run), typed with xdotool: the
// user's keys from the data store register with their states, and the keys show, toggle or open
// the tray's pending entry.
#include <QProcess>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/tray_tool.h"
#include "interface/data_interface.h"
#include "interface/event_ids.h"
#include "interface/module_ids.h"
#include "interface/talkpane_interface.h"
#include "main_window_tree.h"
#include "uilib/event_center.h"
#include "uilib/global_hotkey.h"
#include "uilib/process_windows.h"
#include "uitest/ui_driver.h"
#include "x11_key_grab.h"

using namespace ferlo;

namespace {

void xdotool(const QStringList& keys) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys);
    ASSERT_TRUE(process.waitForStarted(5000)) << "xdotool is installed by scripts/install-deps.sh";
    ASSERT_TRUE(uitest::pump_until([&] { return process.state() == QProcess::NotRunning; }, 10000));
}

class MainHotKeysX11 : public MainWindowTree {
protected:
    qel::data::ihotkey& keys() {
        if (!keys_) {
            void* found = nullptr;
            manager->main().query_interface_ex(&found, qel::kx::module_ids::recstore,
                                               qel::kx::recstore_names::ihotkey);
            keys_ = static_cast<qel::data::ihotkey*>(found);
        }
        return *keys_;
    }
    void TearDown() override {
        if (keys_) keys_->release();
        MainWindowTree::TearDown();
    }
    bool shown() const { return UiLib::IsWindowVisible(handle); }

private:
    qel::data::ihotkey* keys_ = nullptr;
};

}  // namespace

TEST_F(MainHotKeysX11, TheUsersKeysRegisterAndShowToggleOrOpenThePendingEntry) {
    using UiLib::MOD_ALT;
    using UiLib::MOD_CONTROL;
    using UiLib::MOD_SHIFT;
    x11_key_grab other_client;
    ASSERT_TRUE(other_client.grab('j', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT));
    keys().set_hotkey(7, MOD_CONTROL | MOD_ALT, 'K');    // 3001: show the window
    keys().set_hotkey(2, MOD_CONTROL | MOD_ALT, 'L');    // 3002: pending entry or toggle
    keys().set_hotkey(3, 0, 0);                          // 3003: no key
    keys().set_hotkey(1, MOD_CONTROL | MOD_SHIFT, 'J');  // 3000: held by the other client
    get_main_event_center().SendEvent(qel::kx::events::EVT_CONFIG_CHANGED, 15, 0);
    EXPECT_EQ(keys().get_hotkey_state(7), 1);
    EXPECT_EQ(keys().get_hotkey_state(2), 1);
    EXPECT_EQ(keys().get_hotkey_state(3), 0);
    EXPECT_EQ(keys().get_hotkey_state(1), 2);
    EXPECT_TRUE(uitest::pump_until([&] {
        return logged("__dispatch_sys_event: event_type = 3, ev = 21136");
    })) << "the states are broadcast";

    window->ShowWindow(false, false);
    ASSERT_FALSE(shown());
    xdotool({"ctrl+alt+k"});
    EXPECT_TRUE(uitest::pump_until([&] { return shown(); })) << "3001 shows the hidden window";
    xdotool({"ctrl+alt+l"});
    EXPECT_TRUE(uitest::pump_until([&] { return !shown(); })) << "3002 hides it";
    xdotool({"ctrl+alt+l"});
    EXPECT_TRUE(uitest::pump_until([&] { return shown(); })) << "and shows it again";

    // A chat waiting in the tray: 3002 opens it instead.
    auto notice = std::make_shared<qel::talkpane::tray_notice>();
    notice->chat_type = qel::e_single_chat;
    notice->session_id = L"20002";
    notice->sender_id = L"20002";
    notice->text = L"hello";
    notice->unread_count = 1;
    notice->time = 100;
    UiLib::EventCenter::GetInstance().SendEvent(qel::kx::ui_events::EVT_CHAT_TRAY_NOTIFY, 0, 0, notice);
    ASSERT_EQ(tray_tool::instance().pending_count(), 1);
    xdotool({"ctrl+alt+l"});
    EXPECT_TRUE(uitest::pump_until([&] { return tray_tool::instance().pending_count() == 0; }));
    EXPECT_TRUE(shown()) << "the window stays";
    EXPECT_EQ(recorded("talkpane.dll OpenChat 0 20002"), 1u);
}
