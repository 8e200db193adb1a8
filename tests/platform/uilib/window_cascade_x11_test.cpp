// A window centred on the screen of a real X server steps aside, down and to the right, from a
// window of another program already standing at that place, and from each one there after it.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <memory>
#include <uitest/ui_driver.h>
#include <vector>
#include <xcb/xcb.h>

#include "skin_window.h"

using namespace UiLib;

namespace {

constexpr int kWidth = 300, kHeight = 200;

// A plain window of another X client (as another program's window is), shown at (x, y).
class other_program_window {
public:
    other_program_window(int x, int y) : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_)) return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        const uint32_t override_redirect = 1;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, static_cast<int16_t>(x),
                          static_cast<int16_t>(y), kWidth, kHeight, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_OVERRIDE_REDIRECT, &override_redirect);
        xcb_map_window(connection_, window_);
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));  // a round trip
    }
    ~other_program_window() { xcb_disconnect(connection_); }
    bool shown() const {
        if (xcb_connection_has_error(connection_)) return false;
        xcb_get_window_attributes_reply_t* state =
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window_), nullptr);
        const bool viewable = state && state->map_state == XCB_MAP_STATE_VIEWABLE;
        free(state);
        return viewable;
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t window_ = 0;
};

std::unique_ptr<SkinWindow> centred_window() {
    auto window = std::make_unique<SkinWindow>(L"<Window size=\"300,200\"><VerticalLayout bkcolor=\"#FF336699\"/></Window>");
    if (!window->Create(nullptr, L"", 0, 0)) return nullptr;
    window->CenterWindow();
    return window;
}

}  // namespace

using WindowCascadeX11Test = UiTest;

TEST_F(WindowCascadeX11Test, ACentredWindowStepsAsideFromWindowsAlreadyAtItsPlace) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint centre = area.center() - QPoint(kWidth / 2, kHeight / 2);

    // Nobody at the centre: the window takes it.
    const other_program_window elsewhere(0, 0);
    ASSERT_TRUE(elsewhere.shown());
    auto alone = centred_window();
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->GetWidget()->pos(), centre);
    alone.reset();

    const other_program_window there(centre.x(), centre.y());
    ASSERT_TRUE(there.shown());
    auto first = centred_window();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetWidget()->pos(), centre + QPoint(24, 24)) << "aside from the other program's window";
    first->ShowWindow();
    ASSERT_TRUE(uitest::pump_until([&] { return first->GetWidget()->isVisible(); }));
    auto second = centred_window();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetWidget()->pos(), centre + QPoint(48, 48)) << "aside from both";
}
