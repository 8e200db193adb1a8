/*
 * Checks where a toast appears over its owner window, that a new toast replaces the current one,
 * and that it closes by itself while the owner stays open.
 */
#include <QImage>
#include <QWidget>
#include <uitest/ui_driver.h>

#include "skin_window.h"

using namespace UiLib;

namespace {

// Searches by owner, since toasts of other windows share the class name; returns null when this
// owner has none.
CWindowWnd* toast_of(HWND owner) {
    for (HWND toast : FindWindows(L"ToastWnd")) {
        if (CWindowWnd* window = CWindowWnd::FromHandle(toast); window && window->GetOwner() == owner) {
            return window;
        }
    }
    return nullptr;
}

}  // namespace

using ToastTest = UiTest;

TEST_F(ToastTest, AToastShowsOverItsWindowAndGoesAfterItsTime) {
    SkinWindow window(L"<Window size=\"300,200\"><Control bkcolor=\"#FFFFFFFF\"/></Window>");
    window.Create(nullptr, L"owner", WS_VISIBLE, 0, 100, 100);
    uitest::TimerScale fast(0.001);

    window.ShowToastText(L"Saved", 60000, 16, 0xFFFFFFFF, 5, POINT{0, 0}, RECT{7, 7, 7, 7});
    CWindowWnd* toast = toast_of(window);
    ASSERT_NE(toast, nullptr);
    const QRect placed = toast->GetWidget()->geometry();
    const QRect owner = window.GetWidget()->geometry();
    EXPECT_LE((placed.center() - owner.center()).manhattanLength(), 2) << "centred on the window";
    // The left and right insets alone take 7 + 7 = 14 pixels, so a larger width shows that the
    // text got room.
    EXPECT_GT(placed.width(), 14);
    EXPECT_TRUE(toast->GetWidget()->isVisible());
    const QImage image = uitest::grab(*toast);
    EXPECT_NE(image.pixel(placed.width() / 2, 3), 0xFFFFFFFFu) << "the dark box";

    // A second toast replaces the first; at a given point it starts there.
    const HWND first = toast->GetHWND();
    window.ShowToastText(L"Again", 3000, 16, 0xFFFFFFFF, 5, POINT{10, 20}, RECT{7, 7, 7, 7});
    // The handle was saved beforehand because the old toast's window object may no longer be used
    // once it is replaced.
    EXPECT_FALSE(IsWindow(first));
    toast = toast_of(window);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->GetWidget()->geometry().topLeft(), owner.topLeft() + QPoint(10, 20));
    const HWND second = toast->GetHWND();
    EXPECT_TRUE(uitest::pump_until([&] { return !IsWindow(second); }, 2000)) << "3 s scaled to 3 ms";
    EXPECT_TRUE(IsWindow(window.GetHWND()));
}
