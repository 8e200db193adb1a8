#include <QCoreApplication>
#include <QWheelEvent>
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

// A wheel scroll moves other content under the resting pointer: the tooltip of the control that
// moved away goes at once, the control now under the pointer becomes the hovered one (a list
// draws its row hot), and its own tooltip comes once the pointer rests. Every kind of scrolling
// container the toolkit has: a layout with a scroll bar and a list.
TEST_F(ToolTipTest, AWheelScrollHidesTheTooltipAndHoversWhatCameUnderThePointer) {
    std::wstring rows;
    std::wstring list_rows;
    for (int i = 0; i < 20; ++i) {
        const std::wstring n = std::to_wstring(i);
        rows += L"<Button name=\"b" + n + L"\" tooltip=\"row " + n + L"\" height=\"20\"/>";
        list_rows += L"<ListLabelElement name=\"l" + n + L"\" tooltip=\"row " + n + L"\" text=\"" + n +
                     L"\" height=\"20\"/>";
    }
    const struct {
        const char* kind;
        std::wstring skin;
    } cases[] = {
        {"layout", L"<Window size=\"200,100\"><VerticalLayout name=\"pane\" vscrollbar=\"true\">" + rows +
                       L"</VerticalLayout></Window>"},
        {"list", L"<Window size=\"200,100\"><List name=\"pane\" itembkcolor=\"#FFFFFFFF\""
                 L" itemhotbkcolor=\"#FF00FF00\">" + list_rows + L"</List></Window>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        SkinWindow window(c.skin);
        window.Create(nullptr, L"owner", WS_VISIBLE, 0, 100, 100);
        window.GetPaintManager().UpdateLayout();
        uitest::TimerScale fast(0.001);
        const POINT at{60, 30};
        uitest::mouse_at(window, QEvent::MouseMove, at);
        ASSERT_TRUE(uitest::pump_until([&] { return tooltip_of(window) == L"row 1"; }, 2000));

        QWheelEvent wheel(QPointF(at.x, at.y), QPointF(at.x, at.y), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window.GetWidget(), &wheel);
        EXPECT_EQ(tooltip_of(window), L"") << "the tooltip of the row that moved away";
        window.GetPaintManager().UpdateLayout();
        CControlUI* under = window.GetPaintManager().FindControl(at);
        ASSERT_NE(under, nullptr);
        ASSERT_NE(under->GetToolTip(), L"row 1") << "the wheel moved other content under the pointer";
        ASSERT_TRUE(uitest::pump_until([&] { return tooltip_of(window) == under->GetToolTip().str(); }, 2000))
            << "its own tooltip once the pointer rests";
        if (std::string(c.kind) == "list") {
            const QImage image = uitest::grab(window);
            EXPECT_EQ(image.pixel(at.x, at.y), 0xFF00FF00u) << "the row under the pointer is drawn hot";
            const RECT moved = window.GetPaintManager().FindControl(L"l1")->GetPos();
            if (moved.bottom > 0) {
                EXPECT_NE(image.pixel(at.x, std::max<int>(moved.top, 0) + 2), 0xFF00FF00u) << "the row that left is not";
            }
        }
    }
}
