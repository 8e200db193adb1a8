/*
 * Drives the scroll bars of layouts through simulated mouse events, direct calls and repeat timer
 * ticks, and compares the position, the thumb, the drawn pixels and the "scroll" notifications.
 * Most cases use one geometry: 1000 px of rows in a 200-px view, which leaves a range of 800, and
 * a 10-px wide bar with a 10-px arrow at each end. A position asked of the bar goes through its
 * layout's SetScrollPos, so bar and content move together.
 */
#include <QImage>
#include <string>
#include <uitest/ui_driver.h>

#include "skin_window.h"

using namespace UiLib;

namespace {

// A 200-px view over 1000 px of rows: ten rows of 100 px.
std::wstring long_list(const std::wstring& attributes) {
    // The attributes are spliced into the layout's tag as they stand, so a value that needs quotes
    // inside its own double quotes has to use single ones.
    std::wstring skin =
        L"<Window size=\"100,200\"><VerticalLayout name=\"list\" vscrollbar=\"true\" " + attributes + L">";
    for (int i = 0; i < 10; ++i) {
        skin += L"<Control height=\"100\"/>";
    }
    return skin + L"</VerticalLayout></Window>";
}

// Remembers every position it was asked for before doing the scrolling.
class TrackedLayout : public CVerticalLayoutUI {
public:
    // The position is noted as it was asked, and the call must still reach the base class, or
    // nothing would scroll.
    void SetScrollPos(SIZE pos) override {
        asked.push_back(pos.cy);
        CVerticalLayoutUI::SetScrollPos(pos);
    }
    std::vector<int> asked;
};

}  // namespace

using ScrollBarTest = UiTest;

TEST_F(ScrollBarTest, DraggingTheThumbScrollsInProportionAndTheBarSendsScroll) {
    SkinWindow window(long_list(L""));
    window.open();
    window.ShowWindow();
    auto* list = window.find<CContainerUI>(L"list");
    CScrollBarUI* bar = list->GetVerticalScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(list->GetHorizontalScrollBar(), nullptr);
    EXPECT_EQ(bar->GetOwner(), list);
    EXPECT_EQ(bar->GetScrollRange(), 800);
    EXPECT_EQ(bar->GetPos(), (RECT{90, 0, 100, 200}));
    // The rail is 200 - 2 * 10 = 180 px long and the view shows 200 of 1000 px, so the thumb is
    // 180 / 5 = 36 px, from 10 to 46.
    const RECT thumb = list->GetVScrollThumbRect();
    EXPECT_EQ(thumb, (RECT{90, 10, 100, 46})) << "a fifth of the 180-px rail between the arrows";

    // The thumb has 144 px to travel for 800 px of range: each 18 px are 100.
    const POINT grip{95, 20};
    // The grip is 10 px below the thumb's top, and the drag counts from the grip rather than from
    // that top: at y = 20 + 4 * 18 = 92 the position is 400.
    uitest::mouse_at(window, QEvent::MouseMove, grip);
    uitest::mouse_at(window, QEvent::MouseButtonPress, grip);
    for (int steps : {1, 2, 4, 8}) {
        uitest::mouse_at(window, QEvent::MouseMove, POINT{95, grip.y + steps * 18});
        window.GetPaintManager().UpdateLayout();
        EXPECT_EQ(bar->GetScrollPos(), steps * 100) << steps;
        EXPECT_EQ(window.last(L"scroll")->wParam, static_cast<WPARAM>(steps * 100));
    }
    // This is 380 px below the grip, far past the 144 px of travel and outside the window. The
    // position stops at 800 and the thumb at 10 + 144 = 154.
    uitest::mouse_at(window, QEvent::MouseMove, POINT{95, 400});
    uitest::mouse_at(window, QEvent::MouseButtonRelease, POINT{95, 400});
    window.GetPaintManager().UpdateLayout();
    ASSERT_NE(window.last(L"scroll"), nullptr);
    EXPECT_EQ(window.last(L"scroll")->pSender, bar);
    EXPECT_EQ(window.last(L"scroll")->wParam, static_cast<WPARAM>(bar->GetScrollRange()));
    EXPECT_EQ(list->GetVScrollThumbRect(), (RECT{90, 154, 100, 190}));

    list->HomeUp();
    EXPECT_EQ(bar->GetScrollPos(), 0);
    list->EndDown();
    EXPECT_EQ(bar->GetScrollPos(), 800);
    // The bar already stands at its end, so the second EndDown has no distance to cover.
    const int sent = window.count(L"scroll", L"");
    list->EndDown();
    EXPECT_EQ(window.count(L"scroll", L""), sent) << "no move, no notification";
}

TEST_F(ScrollBarTest, StepSizeImagesAndAnOverriddenSetScrollPos) {
    // Declared before the windows, so it is destroyed after them and its images last as long as
    // they may be drawn.
    SolidImages images;
    SkinWindow window(long_list(L"scrollstepsize=\"7\""));
    window.open();
    window.ShowWindow();
    auto* list = window.find<CContainerUI>(L"list");
    EXPECT_EQ(list->GetScrollStepSize(), 7);
    list->LineDown();
    list->LineDown();
    EXPECT_EQ(list->GetScrollPos().cy, 14);
    // Back at the start the thumb covers y 10 to 46 again, which the pixels read below rely on: 20
    // is on the thumb, 150 on the bare rail.
    list->HomeUp();

    CScrollBarUI* bar = list->GetVerticalScrollBar();
    bar->SetAttribute(L"thumbimage", images.name(0xFF00FF00).c_str());
    bar->SetAttribute(L"railimage", images.name(0xFF0000FF).c_str());
    QImage image = uitest::grab(window);
    EXPECT_EQ(image.pixel(95, 20), 0xFF00FF00u) << "thumb";
    EXPECT_EQ(image.pixel(95, 150), 0xFF0000FFu) << "rail";

    // A layout of the caller's own class sees every position asked of it, the bar's too.
    auto* tracked = new TrackedLayout;
    tracked->EnableScrollBar(true, false);
    for (int i = 0; i < 10; ++i) {
        auto* row = new CControlUI;
        row->SetFixedHeight(100);
        tracked->Add(row);
    }
    SkinWindow host(L"<Window size=\"100,200\"><Container name=\"root\"/></Window>");
    host.open();
    host.find<CContainerUI>(L"root")->Add(tracked);
    // The layout has to run first: it gives the bar its range of 1000 - 200 = 800, within which
    // the positions below lie.
    host.GetPaintManager().UpdateLayout();
    // The first position comes from the bar and the second from the layout itself. A page is one
    // view height, so PageDown asks for 300 + 200 = 500, and both calls arrive at the override.
    tracked->GetVerticalScrollBar()->SetScrollPos(300);
    tracked->PageDown();
    EXPECT_EQ(tracked->asked, (std::vector<int>{300, 500}));
    EXPECT_EQ(tracked->GetScrollPos().cy, 500);
}

TEST_F(ScrollBarTest, ArrowsStepOneLineAndRepeatWhileHeld) {
    SkinWindow window(long_list(L"scrollstepsize=\"7\""));
    window.open();
    window.ShowWindow();
    auto* list = window.find<CContainerUI>(L"list");
    CScrollBarUI* bar = list->GetVerticalScrollBar();
    // Both points are in the middle of an arrow: the up arrow covers y 0 to 10, the down arrow 190
    // to 200.
    const POINT up{95, 5};
    const POINT down{95, 195};

    EXPECT_TRUE(uitest::click_at(window, down));
    EXPECT_EQ(bar->GetScrollPos(), 7);
    ASSERT_NE(window.last(L"scroll"), nullptr);
    EXPECT_EQ(window.last(L"scroll")->pSender, bar);
    EXPECT_EQ(window.last(L"scroll")->wParam, 7u);
    // From 7, one step down and one up pass through 14 and end at 7 again.
    EXPECT_TRUE(uitest::click_at(window, down));
    EXPECT_TRUE(uitest::click_at(window, up));
    EXPECT_EQ(bar->GetScrollPos(), 7);
    // fire_timer returns false when the control has no such timer running, which is how the test
    // sees that the release stopped the repeat.
    EXPECT_FALSE(uitest::fire_timer(*bar, bar->GetRepeatTimerId())) << "a click leaves no repeat running";

    // Held: each repeat tick steps again, until the release.
    uitest::mouse_at(window, QEvent::MouseMove, down);
    uitest::mouse_at(window, QEvent::MouseButtonPress, down);
    // The press itself steps at once, from 7 to 14, without waiting for the timer; the two ticks
    // then add 7 each and reach 28.
    EXPECT_EQ(bar->GetScrollPos(), 14);
    EXPECT_TRUE(uitest::fire_timer(*bar, bar->GetRepeatTimerId()));
    EXPECT_TRUE(uitest::fire_timer(*bar, bar->GetRepeatTimerId()));
    EXPECT_EQ(bar->GetScrollPos(), 28);
    // The button is released well below the window, and that too must end the repeat, or the list
    // would go on scrolling.
    uitest::mouse_at(window, QEvent::MouseButtonRelease, POINT{95, 400});
    EXPECT_FALSE(uitest::fire_timer(*bar, bar->GetRepeatTimerId()));
    EXPECT_EQ(bar->GetScrollPos(), 28);
    EXPECT_EQ(window.count(L"click", L""), 0) << "the arrows are no buttons of the content";

    // At the start the up arrow has nothing left to do and sends nothing.
    list->HomeUp();
    const int sent = window.count(L"scroll", L"");
    // The click is still taken by the bar although the position stays at 0.
    EXPECT_TRUE(uitest::click_at(window, up));
    EXPECT_EQ(window.count(L"scroll", L""), sent);
}

TEST_F(ScrollBarTest, TheScrollBarStyleAttributesReachTheBars) {
    SolidImages images;
    // Single quotes, because the whole style becomes the value of a double-quoted attribute.
    const std::wstring style = L"thumbimage='" + images.name(0xFF00FF00) + L"' railimage='" +
                               images.name(0xFF0000FF) + L"' scrollstepsize='9'";
    SkinWindow window(long_list(L"vscrollbarstyle=\"" + style + L"\""));
    window.open();
    window.ShowWindow();
    CScrollBarUI* bar = window.find<CContainerUI>(L"list")->GetVerticalScrollBar();
    EXPECT_EQ(bar->GetThumbImage().str(), images.name(0xFF00FF00));
    EXPECT_EQ(bar->GetRailImage().str(), images.name(0xFF0000FF));
    const QImage image = uitest::grab(window).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(image.pixel(95, 20), 0xFF00FF00u) << "thumb";
    EXPECT_EQ(image.pixel(95, 150), 0xFF0000FFu) << "rail";
    // One pixel inside the corner of the arrow's square, which starts at (90, 190). Neither image
    // reaches there, so the gray is drawn by the bar itself.
    EXPECT_EQ(image.pixel(91, 191), 0xFFD0D0D0u) << "down arrow";
    EXPECT_TRUE(uitest::click_at(window, POINT{95, 195}));
    // One click from 0 moves by the style's step size of 9, so the style reaches the scrolling and
    // not just the drawing.
    EXPECT_EQ(bar->GetScrollPos(), 9);

    // Sideways: the right arrow at the right end of the bottom bar.
    SkinWindow row(
        L"<Window size=\"200,100\"><HorizontalLayout name=\"row\" hscrollbar=\"true\" "
        L"hscrollbarstyle=\"scrollstepsize='11'\"><Control width=\"300\"/><Control width=\"300\"/>"
        L"</HorizontalLayout></Window>");
    row.open();
    row.ShowWindow();
    CScrollBarUI* hbar = row.find<CContainerUI>(L"row")->GetHorizontalScrollBar();
    ASSERT_NE(hbar, nullptr);
    // The content is 600 px wide in a 200-px view. The bar lies along the bottom from y 90 to 100,
    // with the right arrow at x 190 to 200 and the left one at 0 to 10, so the two clicks go to 11
    // and back to 0.
    EXPECT_TRUE(uitest::click_at(row, POINT{195, 95}));
    EXPECT_EQ(hbar->GetScrollPos(), 11);
    EXPECT_EQ(row.last(L"scroll")->pSender, hbar);
    EXPECT_TRUE(uitest::click_at(row, POINT{5, 95}));
    EXPECT_EQ(hbar->GetScrollPos(), 0);
}
