/*
 * Steps a spin box by mouse, keys and wheel, then types into it, comparing its value, its text and
 * the notifications the window recorded. Both tests build their own window from the same skin, so
 * each starts at value 5. Within a test the steps build on each other: the expected values and
 * running notification counts depend on all the input before them.
 */
#include <QCoreApplication>
#include <QWheelEvent>
#include <QWidget>
#include <string>
#include <uitest/ui_driver.h>
#include <vector>

#include "skin_window.h"

using namespace UiLib;

namespace {

// A 100 x 24 spin box (range 1-60, step 5, at 5) and a label to take clicks away from it.
constexpr const wchar_t* kSkin =
    L"<Window size=\"200,60\"><VerticalLayout bkcolor=\"#FFFFFFFF\">"
    L"<Spin name=\"spin\" width=\"100\" height=\"24\" min=\"1\" max=\"60\" step=\"5\" value=\"5\"/>"
    L"<Edit name=\"other\" height=\"24\"/></VerticalLayout></Window>";

// Uses whole-number division: a box of {0, 0, 100, 24} gives (50, 12).
POINT centre(const RECT& rc) {
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

}  // namespace

using SpinTest = UiTest;

TEST_F(SpinTest, ArrowsKeysAndWheelStepWithinTheRangeAndReportEachChange) {
    SkinWindow window(kSkin);
    window.open();
    window.ShowWindow();
    auto* spin = window.find<CSpinUI>(L"spin");
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->GetText(), L"5");

    std::vector<WPARAM> seen;
    // Notes a value only when the action raised the notification count, so an action that changes
    // nothing leaves no entry instead of repeating the last value.
    auto step = [&](auto action) {
        const int before = window.count(L"valuechanged", L"spin");
        action();
        if (window.count(L"valuechanged", L"spin") > before) {
            seen.push_back(window.last(L"valuechanged")->wParam);
        }
    };
    // From 5 the values run 10, 15, 10, 5, then 0 held at 1. The sixth action finds the minimum
    // already reached, so six actions leave five entries.
    step([&] { uitest::click_at(window, centre(spin->GetUpArrowRect())); });
    step([&] { uitest::press_key(window, Qt::Key_Up); });
    step([&] { uitest::click_at(window, centre(spin->GetDownArrowRect())); });
    step([&] { uitest::press_key(window, Qt::Key_Down); });
    step([&] { uitest::press_key(window, Qt::Key_Down); });  // 0 is below the range: 1
    step([&] { uitest::press_key(window, Qt::Key_Down); });  // already at the minimum: nothing
    EXPECT_EQ(seen, (std::vector<WPARAM>{10, 15, 10, 5, 1}));
    EXPECT_EQ(spin->GetValue(), 1);
    EXPECT_EQ(spin->GetText(), L"1");

    spin->SetValue(58);
    EXPECT_EQ(window.count(L"valuechanged", L"spin"), 5) << "setting the value is not a change by the user";
    step([&] {
        const POINT at = centre(spin->GetPos());
        // An angle delta of 120 is one notch of a usual wheel. One step from 58 would be 63, which
        // is held at 60.
        QWheelEvent wheel(QPointF(at.x, at.y), QPointF(at.x, at.y), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window.GetWidget(), &wheel);
    });
    EXPECT_EQ(spin->GetValue(), 60) << "the wheel stops at the maximum";

    spin->SetEnabled(false);
    uitest::click_at(window, centre(spin->GetUpArrowRect()));
    EXPECT_EQ(spin->GetValue(), 60);
    // Five changes came from the arrows and keys and one from the wheel; the disabled click adds
    // none.
    EXPECT_EQ(window.count(L"valuechanged", L"spin"), 6) << "a disabled spin box ignores the mouse";
}

TEST_F(SpinTest, TypedDigitsSetTheValueAndLeavingShowsItClamped) {
    SkinWindow window(kSkin);
    window.open();
    window.ShowWindow();
    auto* spin = window.find<CSpinUI>(L"spin");
    ASSERT_NE(spin, nullptr);

    uitest::click_at(window, POINT{10, 12});
    ASSERT_TRUE(spin->IsFocused());
    // Removes the initial \"5\"; otherwise the typed digits would join it.
    uitest::press_key(window, Qt::Key_Backspace);
    uitest::type_text(window, L"x7-2");  // only digits go in
    // While the box has the focus the text stays as typed, even though the value is already held
    // at 60.
    EXPECT_EQ(spin->GetText(), L"72");
    EXPECT_EQ(spin->GetValue(), 60) << "clamped to the range";
    EXPECT_EQ(window.last(L"valuechanged")->wParam, 60u);

    uitest::click(window, window.GetPaintManager(), L"other");
    EXPECT_EQ(window.count(L"killfocus", L"spin"), 1);
    EXPECT_EQ(spin->GetText(), L"60") << "leaving rewrites the text as the value";

    // Text set by the program reads as a number too; nothing readable gives the minimum.
    struct Case {
        const wchar_t* text;
        int value;
    };
    // The long number does not fit 32 bits, yet gives the maximum rather than a wrapped value.
    // \"-4\" reads as below the range and \"abc\" as no number, so both end at 1.
    for (const Case c : {Case{L"12", 12}, Case{L"99999999999999", 60}, Case{L"abc", 1}, Case{L"-4", 1}}) {
        spin->SetText(c.text);
        EXPECT_EQ(spin->GetValue(), c.value) << c.text;
        // Here the text is rewritten at once, without the box having to lose the focus as after
        // typing.
        EXPECT_EQ(spin->GetText(), std::to_wstring(c.value)) << c.text;
    }
}
