#include <QCoreApplication>
#include <QImage>
#include <QWheelEvent>
#include <QWidget>
#include <string>
#include <uitest/ui_driver.h>

#include "skin_window.h"

using namespace UiLib;

namespace {

// Overlapping controls: a field below, a box that lets the mouse through holding a disabled
// control, a hidden control, a pane whose children cannot be hit and a glass pane on top.
const wchar_t* kOverlaps =
    L"<Window size=\"200,100\"><Container name=\"root\">"
    L"<Button name=\"under\"/>"
    L"<Container name=\"box\" float=\"true\" pos=\"0,0,100,100\" mouse=\"false\">"
    L"<Control name=\"off\" enabled=\"false\"/></Container>"
    L"<Control name=\"hidden\" float=\"true\" pos=\"0,0,50,50\" visible=\"false\"/>"
    L"<Container name=\"shut\" float=\"true\" pos=\"100,0,150,100\" mousechild=\"false\">"
    L"<Control name=\"shut_child\"/></Container>"
    L"<Control name=\"glass\" float=\"true\" pos=\"150,0,200,100\" mouse=\"false\"/>"
    L"</Container></Window>";

struct FindCase {
    POINT pt;
    UINT flags;
    const wchar_t* expected;  // null: nothing found
};

}  // namespace

using FindScrollTest = UiTest;

TEST_F(FindScrollTest, FindByPointHonoursTheFlags) {
    SkinWindow window(kOverlaps);
    window.open();
    const UINT topHit = UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST;
    const FindCase cases[] = {
        {{10, 10}, UIFIND_MOUSE, L"off"},
        {{10, 10}, UIFIND_MOUSE | UIFIND_ENABLED, L"under"},
        {{10, 10}, UIFIND_TOP_FIRST, L"glass"},
        {{10, 10}, UIFIND_ALL, L"under"},
        {{10, 10}, UIFIND_VISIBLE | UIFIND_ENABLED | UIFIND_TOP_FIRST | UIFIND_MOUSEENABLED, L"shut"},
        {{10, 10}, UIFIND_VISIBLE | UIFIND_HITTEST, L"under"},
        {{10, 10}, topHit, L"off"},
        {{60, 10}, topHit | UIFIND_ENABLED, L"box"},
        {{120, 10}, UIFIND_MOUSE, L"shut"},
        {{120, 10}, topHit, L"shut_child"},
        {{160, 50}, UIFIND_MOUSE, L"under"},
        {{160, 50}, topHit, L"glass"},
        {{250, 50}, UIFIND_MOUSE, nullptr},
    };
    for (const FindCase& c : cases) {
        CControlUI* found = window.GetPaintManager().FindControl(c.pt, c.flags);
        const std::wstring name = found ? found->GetName().str() : L"(none)";
        EXPECT_EQ(name, c.expected ? c.expected : L"(none)")
            << "at " << c.pt.x << "," << c.pt.y << " flags " << c.flags;
    }
    // The mouse follows the same search: the glass lets the click through to the field.
    uitest::click_at(window, POINT{160, 50});
    EXPECT_EQ(window.count(L"click", L"under"), 1);
}

TEST_F(FindScrollTest, TheVerticalBarShowsThePositionAndScrollsOnTrackPressesAndThumbDrags) {
    SkinWindow window(
        L"<Window size=\"200,100\"><VerticalLayout name=\"list\" vscrollbar=\"true\">"
        L"<Button name=\"a\" height=\"50\" bkcolor=\"#FF0000FF\"/><Button name=\"b\" height=\"50\"/>"
        L"<Button name=\"c\" height=\"50\"/><Button name=\"d\" height=\"50\"/></VerticalLayout></Window>");
    window.open();
    window.ShowWindow();
    auto* list = window.find<CContainerUI>(L"list");
    EXPECT_EQ(list->GetScrollRange(), (SIZE{0, 100}));
    EXPECT_EQ(list->GetVScrollBarRect(), (RECT{190, 0, 200, 100}));
    EXPECT_EQ(list->GetVScrollThumbRect(), (RECT{190, 10, 200, 50}))
        << "half of the content is shown: half the rail between the arrows";
    EXPECT_EQ(window.find<CControlUI>(L"a")->GetPos(), (RECT{0, 0, 190, 50}));

    QImage image = uitest::grab(window).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(image.pixel(195, 25), 0xFFA0A0A0u) << "thumb";
    EXPECT_EQ(image.pixel(195, 75), 0xFFE8E8E8u) << "track";
    EXPECT_EQ(image.pixel(100, 25), 0xFF0000FFu) << "content";

    // A press on the track below the thumb pages down; the button beside it is not clicked.
    uitest::click_at(window, POINT{195, 75});
    window.GetPaintManager().UpdateLayout();
    EXPECT_EQ(list->GetScrollPos().cy, 100);
    EXPECT_EQ(list->GetVScrollThumbRect(), (RECT{190, 50, 200, 90}));
    EXPECT_EQ(window.find<CControlUI>(L"c")->GetPos(), (RECT{0, 0, 190, 50}));
    EXPECT_TRUE(window.notifications.empty() || window.count(L"click", L"b") == 0);

    // Dragging the thumb up by 20 px (half its 40 px of travel) scrolls back by half the range;
    // the drag keeps working outside the bar.
    uitest::mouse_at(window, QEvent::MouseMove, POINT{195, 75});
    uitest::mouse_at(window, QEvent::MouseButtonPress, POINT{195, 75});
    uitest::mouse_at(window, QEvent::MouseMove, POINT{40, 55});
    window.GetPaintManager().UpdateLayout();
    EXPECT_EQ(list->GetScrollPos().cy, 50);
    uitest::mouse_at(window, QEvent::MouseMove, POINT{40, -300});
    uitest::mouse_at(window, QEvent::MouseButtonRelease, POINT{40, -300});
    window.GetPaintManager().UpdateLayout();
    EXPECT_EQ(list->GetScrollPos().cy, 0) << "clamped at the start";
    EXPECT_EQ(window.count(L"click", L"a"), 0);

    // Once the content fits, the bar goes and the content takes the whole width again.
    list->Remove(window.find<CControlUI>(L"d"));
    list->Remove(window.find<CControlUI>(L"c"));
    window.GetPaintManager().UpdateLayout();
    EXPECT_EQ(list->GetVScrollBarRect(), RECT{});
    EXPECT_EQ(window.find<CControlUI>(L"a")->GetPos(), (RECT{0, 0, 200, 50}));
}

TEST_F(FindScrollTest, HorizontalScrollingMovesTheContentSidewaysAndBothBarsShareTheCorner) {
    SkinWindow row(
        L"<Window size=\"200,100\"><HorizontalLayout name=\"row\" hscrollbar=\"true\">"
        L"<Control name=\"x\" width=\"100\"/><Control name=\"y\" width=\"100\"/><Control name=\"z\" width=\"100\"/>"
        L"</HorizontalLayout></Window>");
    row.open();
    auto* layout = row.find<CContainerUI>(L"row");
    EXPECT_EQ(layout->GetScrollRange(), (SIZE{100, 0}));
    EXPECT_EQ(layout->GetHScrollBarRect(), (RECT{0, 90, 200, 100}));
    QWheelEvent wheel(QPointF(100, 50), QPointF(100, 50), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(row.GetWidget(), &wheel);
    row.GetPaintManager().UpdateLayout();
    EXPECT_EQ(row.find<CControlUI>(L"x")->GetPos(), (RECT{-20, 0, 80, 90}));
    layout->SetScrollPos(SIZE{500, 0});
    row.GetPaintManager().UpdateLayout();
    EXPECT_EQ(row.find<CControlUI>(L"z")->GetPos(), (RECT{100, 0, 200, 90}));

    SkinWindow both(
        L"<Window size=\"200,100\"><Container name=\"pane\" vscrollbar=\"true\" hscrollbar=\"true\">"
        L"<Control name=\"big\" width=\"300\" height=\"300\"/></Container></Window>");
    both.open();
    auto* pane = both.find<CContainerUI>(L"pane");
    EXPECT_EQ(pane->GetScrollRange(), (SIZE{110, 210}));
    EXPECT_EQ(pane->GetVScrollBarRect(), (RECT{190, 0, 200, 90}));
    EXPECT_EQ(pane->GetHScrollBarRect(), (RECT{0, 90, 190, 100}));
    pane->SetScrollPos(SIZE{10, 20});
    both.GetPaintManager().UpdateLayout();
    EXPECT_EQ(both.find<CControlUI>(L"big")->GetPos(), (RECT{-10, -20, 290, 280}));
    EXPECT_EQ(both.GetPaintManager().FindControl(POINT{195, 50}), pane) << "the bar belongs to the pane";
}
