// Windows on a real X server (xvfb-run, 1920 x 1080) at 200 %: a logical screen of 960 x 540.
// Their first placement and every change of size keep their frames inside the screen's
// available area, shrinking them as far as their minimum size allows.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <string>
#include <uitest/ui_driver.h>

#include "skin_window.h"

using namespace UiLib;

namespace {

// The whole process draws at 200 %: the toolkit's application object is made after this.
const bool scaled = [] { return setenv("QT_SCALE_FACTOR", "2", 1) == 0; }();

QRect available() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

bool inside(const SkinWindow& window) {
    return available().contains(window.GetWidget()->frameGeometry());
}

std::wstring skin(int cx, int cy, int minX, int minY) {
    std::wstring text = L"<Window size=\"" + std::to_wstring(cx) + L"," + std::to_wstring(cy) + L"\"";
    if (minX > 0) text += L" mininfo=\"" + std::to_wstring(minX) + L"," + std::to_wstring(minY) + L"\"";
    return text + L"><VerticalLayout bkcolor=\"#FF336699\"/></Window>";
}

}  // namespace

using ScreenFitX11Test = UiTest;

TEST_F(ScreenFitX11Test, AWindowShownOrResizedKeepsItsFrameInsideTheAvailableArea) {
    ASSERT_TRUE(scaled);
    struct Case {
        const char* what;
        int cx, cy, minX, minY;
        int x, y;
        QSize size;  // expected once shown
    } cases[] = {
        {"the chat window above the screen's top", 760, 620, 600, 480, 100, -14, {760, 540}},
        {"the main window taller than the screen", 320, 640, 280, 480, 300, 0, {320, 540}},
        {"a minimum taller than the screen", 400, 700, 400, 600, 10, 10, {400, 600}},
        {"past the right and bottom edges", 300, 200, 0, 0, 900, 500, {300, 200}},
    };
    ASSERT_EQ(available().size(), QSize(960, 540)) << "xvfb-run's 1920 x 1080 at 200 %";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto window = std::make_unique<SkinWindow>(skin(c.cx, c.cy, c.minX, c.minY));
        ASSERT_NE(window->open(), nullptr);
        window->MoveWindow(c.x, c.y);
        window->ShowWindow();
        QWidget* widget = window->GetWidget();
        EXPECT_TRUE(uitest::pump_until([&] { return widget->size() == c.size; }, 3000))
            << widget->width() << "x" << widget->height();
        if (c.size.height() <= available().height()) {
            EXPECT_TRUE(uitest::pump_until([&] { return inside(*window); }, 3000));
        } else {
            EXPECT_EQ(widget->frameGeometry().top(), available().top()) << "too tall: its top is kept";
        }
        window->Close();
        EXPECT_TRUE(uitest::pump_until([&] { return window->finished; }));
    }

    // A later change of size is kept on the screen too.
    SkinWindow window(skin(300, 200, 200, 100));
    ASSERT_NE(window.open(), nullptr);
    window.MoveWindow(600, 300);
    window.ShowWindow();
    ASSERT_TRUE(uitest::pump_until([&] { return inside(window); }, 3000));
    window.ResizeClient(500, 800);
    EXPECT_TRUE(uitest::pump_until(
        [&] { return window.GetWidget()->size() == QSize(500, 540) && inside(window); }, 3000))
        << window.GetWidget()->frameGeometry().x() << "," << window.GetWidget()->frameGeometry().y() << " "
        << window.GetWidget()->width() << "x" << window.GetWidget()->height();
    window.Close();
    EXPECT_TRUE(uitest::pump_until([&] { return window.finished; }));
}

TEST_F(ScreenFitX11Test, AWindowThatSlidesInByItselfIsLeftWhereItWasPut) {
    ASSERT_TRUE(scaled);
    SkinWindow window(skin(300, 150, 0, 0));
    window.SetKeepOnScreen(false);
    ASSERT_NE(window.open(), nullptr);
    window.MoveWindow(600, 540);
    window.ShowWindow(true, false);
    // The server has placed it once it shows it.
    ASSERT_TRUE(uitest::pump_until([&] { return window.GetWidget()->windowHandle()->isExposed(); }, 3000));
    ASSERT_TRUE(uitest::pump_posted());
    EXPECT_EQ(window.GetWidget()->frameGeometry().topLeft(), QPoint(600, 540));
    window.Close();
    EXPECT_TRUE(uitest::pump_until([&] { return window.finished; }));
}
