#include <QCoreApplication>
#include <QWidget>
#include <string>
#include <uitest/ui_driver.h>

#include "skin_window.h"

using namespace UiLib;

namespace {

// The text of the tooltip window `owner` shows, empty when it shows none.
std::wstring tooltip_of(HWND owner) {
    for (HWND tip : FindWindows(L"ToolTipWnd")) {
        auto* window = dynamic_cast<WindowImplBase*>(CWindowWnd::FromHandle(tip));
        if (window && window->GetOwner() == owner && window->GetPaintManager().GetRoot()) {
            return window->GetPaintManager().GetRoot()->GetText().str();
        }
    }
    return std::wstring();
}

}  // namespace

using ToolTipTest = UiTest;

TEST_F(ToolTipTest, RestingOnAControlShowsItsTooltipUntilTheMouseMovesOnOrPresses) {
    SkinWindow window(
        L"<Window size=\"200,60\"><HorizontalLayout langgroup=\"g\">"
        L"<Button name=\"save\" tooltip=\"Save the file\" width=\"80\"/>"
        L"<Label name=\"plain\" text=\"x\" width=\"80\"/></HorizontalLayout></Window>");
    window.Create(nullptr, L"owner", WS_VISIBLE, 0, 100, 100);
    uitest::TimerScale fast(0.001);

    uitest::mouse_at(window, QEvent::MouseMove, POINT{40, 30});
    EXPECT_EQ(tooltip_of(window), L"") << "not before the mouse rested";
    ASSERT_TRUE(uitest::pump_until([&] { return tooltip_of(window) == L"Save the file"; }, 2000));
    POINT below{40, 50};
    ClientToScreen(window, &below);
    for (HWND tip : FindWindows(L"ToolTipWnd")) {
        const QRect placed = CWindowWnd::FromHandle(tip)->GetWidget()->geometry();
        EXPECT_EQ(placed.topLeft(), QPoint(below.x, below.y)) << "under the pointer";
    }

    // Onto a control without a tooltip: it goes and none comes.
    uitest::mouse_at(window, QEvent::MouseMove, POINT{120, 30});
    EXPECT_EQ(tooltip_of(window), L"");
    ASSERT_TRUE(uitest::pump_past_timer(30));
    EXPECT_EQ(tooltip_of(window), L"");

    // A press hides it, and so does leaving the window.
    uitest::mouse_at(window, QEvent::MouseMove, POINT{40, 30});
    ASSERT_TRUE(uitest::pump_until([&] { return !tooltip_of(window).empty(); }, 2000));
    uitest::mouse_at(window, QEvent::MouseButtonPress, POINT{40, 30});
    EXPECT_EQ(tooltip_of(window), L"");
    uitest::mouse_at(window, QEvent::MouseButtonRelease, POINT{40, 30});
    uitest::mouse_at(window, QEvent::MouseMove, POINT{120, 30});
    uitest::mouse_at(window, QEvent::MouseMove, POINT{40, 30});
    ASSERT_TRUE(uitest::pump_until([&] { return !tooltip_of(window).empty(); }, 2000));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window.GetWidget(), &leave);
    EXPECT_EQ(tooltip_of(window), L"");

    // A tooltip waiting when its control goes never shows.
    uitest::mouse_at(window, QEvent::MouseMove, POINT{120, 30});
    uitest::mouse_at(window, QEvent::MouseMove, POINT{40, 30});
    auto* layout = static_cast<CContainerUI*>(window.GetPaintManager().GetRoot());
    layout->Remove(window.find<CControlUI>(L"save"));
    ASSERT_TRUE(uitest::pump_past_timer(30));
    EXPECT_EQ(tooltip_of(window), L"");
}
