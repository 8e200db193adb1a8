/*
 * Drives a combo box and its drop-down list with mouse, key and direct calls, then checks the
 * selection, the notifications and the painted pixels. All but the last test build a window from
 * one skin and look the combo up by name, while the drop-down, a window of its own, is found by
 * its class name. Points given to the drop-down count from its own corner, so row positions there
 * do not depend on the owner. Closing by a choice, Escape, an outside press or CloseDropDown is
 * waited for by pumping events before the state is read.
 */
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>
#include <string>
#include <uitest/ui_driver.h>

#include "button_box.h"
#include "combo_arrow_check.h"
#include "skin_window.h"

using namespace UiLib;

namespace {

// A 300 x 200 window with a 120 x 24 combo at its top-left holding three 20 px text rows
// ("zero", "one", "two") and, in code, a container row.
const std::wstring kComboSkin =
    L"<Window size=\"300,200\"><VerticalLayout bkcolor=\"#FFFFFFFF\"><HorizontalLayout height=\"24\">"
    L"<Combo name=\"combo\" width=\"120\" textcolor=\"#FFFF0000\" itemtextcolor=\"#FF000000\""
    L" itembkcolor=\"#FFFFFFFF\" textpadding=\"4,0,4,0\">"
    L"<ListLabelElement name=\"r0\" text=\"zero\" height=\"20\"/>"
    L"<ListLabelElement name=\"r1\" text=\"one\" height=\"20\"/>"
    L"<ListLabelElement name=\"r2\" text=\"two wide text\" height=\"20\"/>"
    L"</Combo><Control/></HorizontalLayout><Control/></VerticalLayout></Window>";

// A container row that counts its initialisation and the mouse entering and leaving it.
class CountingRow : public CListContainerElementUI {
public:
    // Replaces the base initialisation with a count, so a second call for the same row shows up as
    // 2.
    void DoInit() override { ++inits; }
    void DoEvent(TEventUI& event) override {
        // The comparison adds 1 or 0, and the event still goes on to the base class whatever its
        // type.
        enters += event.Type == UIEVENT_MOUSEENTER;
        leaves += event.Type == UIEVENT_MOUSELEAVE;
        CListContainerElementUI::DoEvent(event);
    }
    int inits = 0;
    int enters = 0;
    int leaves = 0;
};

// Looks the window up anew at each call, so a result belongs to the drop-down open at that moment
// and must not be kept past its closing.
CWindowWnd* drop_down() {
    return CWindowWnd::FromHandle(FindWindow(L"ComboDropWnd"));
}

// Pixels of the combo's text colour (mostly red) inside its rectangle.
int red_pixels(SkinWindow& window, const RECT& rc) {
    // The rectangle indexes the image directly, which fits a grab with one pixel per client unit.
    const QImage image = uitest::grab(window);
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y) {
        for (int x = rc.left; x < rc.right; ++x) {
            const QColor c = image.pixelColor(x, y);
            // Full red on white counts, but an edge pixel blended half with white, about
            // (255,128,128), does not. The black item text is not counted either.
            n += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    }
    return n;
}

}  // namespace

using ComboTest = UiTest;

TEST_F(ComboTest, AChoiceInTheDropDownSelectsOnceShowsTheTextAndClosesIt) {
    SkinWindow window(kComboSkin);
    window.Create(nullptr, L"owner", WS_VISIBLE, 0, 100, 100);
    window.GetPaintManager().UpdateLayout();
    auto* combo = window.find<CComboUI>(L"combo");
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->GetCount(), 3);
    EXPECT_EQ(combo->GetCurSel(), -1);
    // No red before a choice is the baseline that gives the later pixel count its meaning.
    EXPECT_EQ(red_pixels(window, combo->GetPos()), 0);

    ASSERT_TRUE(uitest::click(window, window.GetPaintManager(), L"combo"));
    ASSERT_TRUE(combo->IsDropDownOpen());
    CWindowWnd* drop = drop_down();
    ASSERT_NE(drop, nullptr);
    const QRect placed = drop->GetWidget()->geometry();
    // The combo's bottom-left corner in client coordinates: it sits at the window's origin and is
    // 24 high.
    POINT below{0, 24};
    ClientToScreen(window, &below);
    EXPECT_EQ(placed.topLeft(), QPoint(below.x, below.y)) << "opens under the combo";
    // 3 * 20 for the rows plus 1 pixel of border above and below makes 62.
    EXPECT_EQ(placed.size(), QSize(120, 62)) << "three rows and the border";

    // Row 2 lies at 1 + 2 * 20 in the drop-down.
    uitest::click_at(*drop, POINT{30, 51});
    EXPECT_TRUE(uitest::pump_until([&] { return !combo->IsDropDownOpen(); }, 2000));
    EXPECT_FALSE(IsWindow(FindWindow(L"ComboDropWnd")));
    EXPECT_EQ(window.count(L"itemselect", L"combo"), 1);
    EXPECT_EQ(window.last(L"itemselect")->wParam, 2u);
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(combo->GetText(), L"two wide text");
    EXPECT_GT(red_pixels(window, combo->GetPos()), 10) << "the chosen text is painted";

    // The rows are the combo's again: found by index, selectable from code without focus.
    EXPECT_EQ(combo->GetItemAt(0)->GetName(), L"r0");
    // Focus is cleared first; otherwise the later focus check could not tell whether SelectItem
    // had taken it.
    window.GetPaintManager().SetFocus(nullptr);
    EXPECT_TRUE(combo->SelectItem(0, false));
    EXPECT_EQ(combo->GetText(), L"zero");
    EXPECT_FALSE(combo->IsFocused());
    // Selecting from code notifies as well, taking the count from 1 to 2.
    EXPECT_EQ(window.count(L"itemselect", L"combo"), 2);
}

namespace {

// Shows a box when the combo's choice is told, as a settings page asks before applying one.
class AskingWindow : public SkinWindow {
public:
    using SkinWindow::SkinWindow;
    // The base class gets the message before the box opens, because the box's modal loop holds
    // this handler until it ends.
    void Notify(TNotifyUI& msg) override {
        SkinWindow::Notify(msg);
        if (msg.sType == L"itemselect") {
            CWindowWnd* drop = drop_down();
            drop_on_screen_when_asked = drop && drop->GetWidget() && drop->GetWidget()->isVisible();
            if (close_drop_meanwhile) {
                // Its close comes up in the box's loop.
                find<CComboUI>(L"combo")->CloseDropDown();
            }
            first_click_closed_the_box = box.run_modal_and_click_once();
        }
    }
    ButtonBox box;
    bool close_drop_meanwhile = false;
    // Starts as true, the failing value, so the test also fails if the handler never runs.
    bool drop_on_screen_when_asked = true;
    bool first_click_closed_the_box = false;
};

}  // namespace

TEST_F(ComboTest, AChoiceWhoseHandlerShowsABoxLeavesTheUsersFirstClickToIt) {
    for (const bool closed_in_the_loop : {false, true}) {
        SCOPED_TRACE(closed_in_the_loop ? "the drop-down closed in the box's loop" : "the drop-down left open");
        AskingWindow window(kComboSkin);
        window.close_drop_meanwhile = closed_in_the_loop;
        window.Create(nullptr, L"owner", WS_VISIBLE, 0, 100, 100);
        window.GetPaintManager().UpdateLayout();
        auto* combo = window.find<CComboUI>(L"combo");
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(uitest::click(window, window.GetPaintManager(), L"combo"));
        CWindowWnd* drop = drop_down();
        ASSERT_NE(drop, nullptr);
        uitest::mouse_at(*drop, QEvent::MouseMove, POINT{30, 31});
        // Row 1 covers y 21 to 40, so 31 hits its middle. The flags are read next without pumping,
        // so the choice and the box must both be over when this returns.
        ASSERT_TRUE(uitest::system_click_at(*drop, POINT{30, 31}));
        EXPECT_EQ(window.count(L"itemselect", L"combo"), 1);
        EXPECT_FALSE(window.drop_on_screen_when_asked);
        EXPECT_TRUE(window.first_click_closed_the_box);
        EXPECT_TRUE(uitest::pump_until([&] { return !combo->IsDropDownOpen(); }, 2000));
        EXPECT_EQ(combo->GetText(), L"one");
        EXPECT_EQ(combo->GetItemAt(1)->GetName(), L"r1") << "the rows are the combo's again";
    }
}

TEST_F(ComboTest, EscapeOrAClickOutsideClosesTheDropDownWithoutAChoice) {
    SkinWindow window(kComboSkin);
    window.Create(nullptr, L"owner", WS_VISIBLE, 0, 100, 100);
    window.GetPaintManager().UpdateLayout();
    auto* combo = window.find<CComboUI>(L"combo");
    ASSERT_TRUE(uitest::pump_until([&] { return window.GetWidget()->isVisible(); }));

    ASSERT_TRUE(combo->ShowDropDown());
    EXPECT_FALSE(combo->ShowDropDown()) << "already open";
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    QCoreApplication::sendEvent(drop_down()->GetWidget(), &escape);
    EXPECT_TRUE(uitest::pump_until([&] { return !combo->IsDropDownOpen(); }, 2000));

    ASSERT_TRUE(combo->ShowDropDown());
    // (250,150) lies inside the 300 x 200 window but well outside the 120 x 24 combo.
    uitest::system_click_at(window, POINT{250, 150});
    EXPECT_TRUE(uitest::pump_until([&] { return !combo->IsDropDownOpen(); }, 2000));
    // That press went to the closing pop-up (Qt keeps its button held); the next one reaches the
    // window as usual and opens nothing.
    uitest::system_click_at(window, POINT{250, 150});
    EXPECT_FALSE(QGuiApplication::mouseButtons() & Qt::LeftButton);
    EXPECT_FALSE(combo->IsDropDownOpen());

    EXPECT_EQ(window.count(L"itemselect", L"combo"), 0);
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_EQ(combo->GetText(), L"");
    // Kept for last, since the combo stays disabled from here on.
    combo->SetEnabled(false);
    EXPECT_FALSE(combo->ShowDropDown()) << "a disabled combo does not open";
}

TEST_F(ComboTest, AContainerRowIsInitialisedOnceAndSeesTheMouseInTheDropDown) {
    SkinWindow window(kComboSkin);
    window.Create(nullptr, L"owner", WS_VISIBLE, 0, 100, 100);
    window.GetPaintManager().UpdateLayout();
    auto* combo = window.find<CComboUI>(L"combo");
    auto* row = new CountingRow;
    row->SetFixedHeight(20);
    // The new row takes index 1 and pushes "one" to 2, making four rows.
    ASSERT_TRUE(combo->AddAt(row, 1));
    EXPECT_EQ(row->GetIndex(), 1);

    // Two openings tell work done once per row from work done per opening: one initialisation, but
    // two enters and two leaves.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(combo->ShowDropDown());
        CWindowWnd* drop = drop_down();
        uitest::mouse_at(*drop, QEvent::MouseMove, POINT{30, 31});
        // y 5 is in row 0, so this move takes the pointer off the counting row and causes its
        // leave.
        uitest::mouse_at(*drop, QEvent::MouseMove, POINT{30, 5});
        combo->CloseDropDown();
        // The next round's ShowDropDown would return false if the list were still open.
        ASSERT_TRUE(uitest::pump_until([&] { return !combo->IsDropDownOpen(); }, 2000));
    }
    EXPECT_EQ(row->inits, 1);
    EXPECT_EQ(row->enters, 2);
    EXPECT_EQ(row->leaves, 2);

    // Removed while open, a row leaves the drop-down too; the combo's deletion closes it.
    ASSERT_TRUE(combo->ShowDropDown());
    EXPECT_TRUE(combo->Remove(row));
    EXPECT_EQ(combo->GetCount(), 3);
    // The handle is kept instead of the window object, since IsWindow can still be asked about it
    // after the window is destroyed.
    const HWND drop = FindWindow(L"ComboDropWnd");
    auto* layout = dynamic_cast<CContainerUI*>(combo->GetParent());
    ASSERT_TRUE(layout->Remove(combo));
    // Checked without pumping: deleting the combo has to close the list before Remove returns.
    EXPECT_FALSE(IsWindow(drop));
}

TEST_F(ComboTest, TheEstimatedWidthFollowsTheShownTextAndArrow) {
    SkinWindow window(kComboSkin);
    window.open();
    auto* combo = window.find<CComboUI>(L"combo");
    combo->SetText(L"a");
    const int narrow = combo->EstimateSize(SIZE{0, 0}).cx;
    combo->SetText(L"a much longer text");
    const int wide = combo->EstimateSize(SIZE{0, 0}).cx;
    EXPECT_GT(wide, narrow);
    combo->SetArrowOffset(POINT{10, 8});
    // Only the offset's x of 10 adds to the width; the y of 8 has no part in it.
    EXPECT_EQ(combo->EstimateSize(SIZE{0, 0}).cx, wide + 10);
    // With 300 x 24 on offer the skin's width of 120 wins over the text and the arrow.
    EXPECT_EQ(combo->EstimateSize(SIZE{300, 24}).cx, 120) << "a layout keeps the fixed width";
}

TEST_F(ComboTest, AComboWithoutArrowImageShowsADrawnDropArrow) {
    expect_combo_arrow_drawn();
}
