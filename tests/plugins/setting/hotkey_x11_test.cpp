// On a private X server (xvfb-run): a key another X client holds is refused when the main window
// registers it, and the page shows the conflict the host reports.
#include "setting_tree.h"
#include "uilib/paint_manager.h"
#include "uitest/ui_driver.h"
#include "x11_key_grab.h"

using SettingHotKeysX11 = SettingTree;

TEST_F(SettingHotKeysX11, AKeyAnotherClientHoldsShowsItsConflictLabel) {
    x11_key_grab other_client;
    ASSERT_TRUE(other_client.grab('q', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT));
    run_settings(4, [&](UiLib::WindowImplBase& window) {
        UiLib::CControlUI* conflict = part(window, L"conflict_open_main");
        EXPECT_FALSE(conflict->IsVisible()) << "Ctrl+Shift+W registered at the start";
        ASSERT_TRUE(uitest::click(window, window.GetPaintManager(), L"key_open_main"));
        uitest::press_key(window, Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
        items.clear();
        ASSERT_TRUE(uitest::click(window, window.GetPaintManager(), L"key_capture"));
        EXPECT_TRUE(uitest::pump_until([&] { return conflict->IsVisible(); }));
        EXPECT_EQ(items, std::vector<int32_t>{18});
        EXPECT_EQ(keys().get_hotkey_state(7), 2) << "the host stored the refusal";
        close_by_escape(window);
    });
}
