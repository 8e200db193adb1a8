// On a private X server: the settings window is the main window's transient (owned) window, so
// a window manager keeps it above the main window when the main window is raised; and raising
// the main window keeps that relation.
#include <QWidget>
#include <xcb/xcb.h>

#include "setting_tree.h"
#include "uilib/window.h"
#include "uitest/ui_driver.h"

namespace {

// WM_TRANSIENT_FOR of `window` as another X client (a window manager) reads it; 0 when unset.
xcb_window_t transient_for(xcb_window_t window) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    xcb_window_t owner = 0;
    if (!xcb_connection_has_error(connection)) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1), nullptr);
        if (reply && xcb_get_property_value_length(reply) == sizeof(xcb_window_t))
            owner = *static_cast<xcb_window_t*>(xcb_get_property_value(reply));
        free(reply);
    }
    xcb_disconnect(connection);
    return owner;
}

xcb_window_t x_window_of(UiLib::HWND handle) {
    UiLib::CWindowWnd* window = UiLib::CWindowWnd::FromHandle(handle);
    return window && window->GetWidget() ? static_cast<xcb_window_t>(window->GetWidget()->winId()) : 0;
}

}  // namespace

using SettingOwnerX11 = SettingTree;

TEST_F(SettingOwnerX11, TheSettingsWindowStaysOwnedByTheMainWindowWhenTheMainWindowIsRaised) {
    const xcb_window_t main_window = x_window_of(handle);
    ASSERT_NE(main_window, 0u);
    run_settings(0, [&](UiLib::WindowImplBase& window) {
        const xcb_window_t settings_window = x_window_of(window.GetHWND());
        ASSERT_TRUE(uitest::pump_until([&] { return transient_for(settings_window) != 0; }));
        EXPECT_EQ(transient_for(settings_window), main_window);
        // The main window raised (as the tray's click or a second start raises it).
        UiLib::CWindowWnd::FromHandle(handle)->ShowWindow(true, true);
        uitest::pump_posted();
        EXPECT_EQ(transient_for(settings_window), main_window);
        close_by_escape(window);
    });
}
