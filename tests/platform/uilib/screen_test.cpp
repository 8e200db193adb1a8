/*
 * Checks the screen geometry functions against a geometry the test sets and against Qt's own
 * primary screen, then how a window is shown with and without the focus. SetScreenGeometry
 * replaces the geometry that GetTaskbarRect, GetWorkArea and GetSystemMetrics answer from until
 * ClearScreenGeometry drops it. That state is shared by the whole process, so the fixture clears
 * it after each test.
 */
#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <uitest/ui_driver.h>

#include "skin_window.h"

using namespace UiLib;

namespace {

class ScreenTest : public UiTest {
protected:
    void TearDown() override {
        ClearScreenGeometry();
        UiTest::TearDown();
    }
};

TEST_F(ScreenTest, TheTaskbarIsTheWidestStripOutsideTheWorkArea) {
    const RECT screen{0, 0, 1920, 1080};
    struct Case {
        const char* where;
        RECT work_area;
        RECT taskbar;
        bool panel;
    };
    const Case cases[] = {
        {"bottom", {0, 0, 1920, 1040}, {0, 1040, 1920, 1080}, true},
        {"top", {0, 30, 1920, 1080}, {0, 0, 1920, 30}, true},
        {"left", {64, 0, 1920, 1080}, {0, 0, 64, 1080}, true},
        {"right", {0, 0, 1860, 1080}, {1860, 0, 1920, 1080}, true},
        // A top bar and a wider dock on the left: the dock is the taskbar.
        {"top and left", {70, 28, 1920, 1080}, {0, 0, 70, 1080}, true},
        {"none", {0, 0, 1920, 1080}, {0, 1080, 1920, 1080}, false},
    };
    // With no strip left over, the call returns false yet still fills the rectangle: a bar of zero
    // height at the bottom edge, top and bottom both 1080. In the "top and left" case the strips
    // are 28 and 70 px, so the left one wins and spans the full height, corner included.
    for (const Case& c : cases) {
        SetScreenGeometry(screen, c.work_area);
        RECT taskbar{};
        EXPECT_EQ(GetTaskbarRect(&taskbar), c.panel) << c.where;
        EXPECT_EQ(taskbar, c.taskbar) << c.where;
        RECT work{};
        ASSERT_TRUE(GetWorkArea(&work));
        EXPECT_EQ(work, c.work_area) << c.where;
    }
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    EXPECT_EQ(GetSystemMetrics(42), 0);
    // A null output pointer is answered with false.
    EXPECT_FALSE(GetTaskbarRect(nullptr));
    EXPECT_FALSE(GetWorkArea(nullptr));
}

TEST_F(ScreenTest, WithoutASetGeometryTheScreenIsQtsPrimaryScreen) {
    ClearScreenGeometry();
    const ScreenGeometry geometry = GetScreenGeometry();
    const QRect qt = QApplication::primaryScreen()->geometry();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), qt.width());
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), qt.height());
    // QRect::right() and bottom() name the last pixel inside, while a RECT ends one past it, hence
    // the + 1.
    EXPECT_EQ(geometry.screen, (RECT{qt.left(), qt.top(), qt.right() + 1, qt.bottom() + 1}));
}

TEST_F(ScreenTest, AWindowShownWithoutFocusAsksNotToBeActivatedUntilShownWithIt) {
    // Qt's offscreen platform activates every window it shows, so this checks what the window
    // asks of the window manager.
    SkinWindow window(L"<Window size=\"120,80\"><Control bkcolor=\"#FF000000\"/></Window>");
    window.Create(nullptr, L"quiet", 0, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, 50, 50);
    QWidget* widget = window.GetWidget();
    window.ShowWindow(true, false);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_TRUE(widget->testAttribute(Qt::WA_ShowWithoutActivating));
    // Showing a shown window changes nothing; hidden and shown with the focus, it takes it.
    window.ShowWindow(true, true);
    EXPECT_TRUE(widget->testAttribute(Qt::WA_ShowWithoutActivating));
    // The window has to be hidden first, because the focus request is only taken up when a hidden
    // window is shown.
    window.ShowWindow(false);
    EXPECT_FALSE(widget->isVisible());
    window.ShowWindow(true, true);
    EXPECT_FALSE(widget->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(uitest::pump_until([&] { return QApplication::activeWindow() == widget; }, 2000));
}

}  // namespace
