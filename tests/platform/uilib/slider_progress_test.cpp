/*
 * Drives a slider with simulated mouse input and a progress bar with direct value changes, both in
 * a window built from one skin text. The slider checks read the notifications the window recorded,
 * while the progress checks read pixels from a grabbed picture. The image file has to be written
 * before the window opens, since its name becomes part of the skin.
 */
#include <QImage>
#include <string>
#include <uitest/ui_driver.h>

#include "skin_window.h"

using namespace UiLib;

namespace {

// A 210 x 20 slider (thumb 10 x 10, range 0-100: one value per two pixels of its 200 px track)
// above a 200 x 20 progress bar whose fore image is solid green.
std::wstring skin(const std::wstring& foreImage) {
    return L"<Window size=\"220,60\"><VerticalLayout bkcolor=\"#FFFFFFFF\">"
           L"<Slider name=\"slider\" width=\"210\" height=\"20\" thumbsize=\"10,10\" value=\"50\"/>"
           L"<Progress name=\"progress\" width=\"200\" height=\"20\" max=\"100\" foreimage=\"" +
           foreImage + L"\"/><Control/></VerticalLayout></Window>";
}

}  // namespace

using SliderTest = UiTest;

TEST_F(SliderTest, DraggingReportsEachMoveAndOneClampedFinalValue) {
    // Declared before the window, so the image folder outlives it and stays the resource folder
    // while the window loads and paints.
    SolidImages images;
    SkinWindow window(skin(images.name(0xFF00FF00)));
    window.open();
    window.ShowWindow();
    auto* slider = window.find<CSliderUI>(L"slider");
    ASSERT_NE(slider, nullptr);
    // Value 50 puts the thumb 50 * 200 / 100 = 100 px along the track, and (20 - 10) / 2 = 5 px
    // down.
    EXPECT_EQ(slider->GetThumbRect(), (RECT{100, 5, 110, 15}));

    // Press on the thumb, drag right in three moves, the last far beyond the end.
    uitest::mouse_at(window, QEvent::MouseMove, POINT{105, 10});
    uitest::mouse_at(window, QEvent::MouseButtonPress, POINT{105, 10});
    // From the press at 105, 125 is 20 px or 10 values further, giving 60; 145 gives 70, and 400
    // is held at 100.
    const int moves[] = {125, 145, 400};
    std::vector<WPARAM> seen;
    for (int x : moves) {
        uitest::mouse_at(window, QEvent::MouseMove, POINT{x, 10});
        seen.push_back(window.last(L"movevaluechanged")->wParam);
    }
    EXPECT_EQ(seen, (std::vector<WPARAM>{60, 70, 100}));
    EXPECT_EQ(window.count(L"movevaluechanged", L"slider"), 3);
    EXPECT_EQ(window.count(L"valuechanged", L"slider"), 0) << "not before the release";
    uitest::mouse_at(window, QEvent::MouseButtonRelease, POINT{400, 10});
    EXPECT_EQ(window.count(L"valuechanged", L"slider"), 1);
    EXPECT_EQ(window.last(L"valuechanged")->wParam, 100u);
    EXPECT_EQ(slider->GetValue(), 100);

    // A press left of the start jumps to the minimum.
    uitest::click_at(window, POINT{0, 10});
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_EQ(window.count(L"valuechanged", L"slider"), 2);

    slider->SetEnabled(false);
    uitest::click_at(window, POINT{150, 10});
    uitest::mouse_at(window, QEvent::MouseMove, POINT{160, 10});
    EXPECT_EQ(slider->GetValue(), 0) << "a disabled slider ignores the mouse";
    EXPECT_EQ(window.count(L"valuechanged", L"slider"), 2);
}

TEST_F(SliderTest, ProgressPaintsItsForeImageOverTheValuesShare) {
    SolidImages images;
    SkinWindow window(skin(images.name(0xFF00FF00)));
    window.open();
    window.ShowWindow();
    auto* progress = window.find<CProgressUI>(L"progress");
    ASSERT_NE(progress, nullptr);
    struct Case {
        int value;
        int covered;  // pixels of the 200 px bar
    };
    // Covered pixels are value * 200 / 100 after clamping to 0-100: 37 gives 74, 250 counts as 100
    // and -5 as 0.
    for (const Case c : {Case{37, 74}, Case{0, 0}, Case{100, 200}, Case{250, 200}, Case{-5, 0}}) {
        progress->SetValue(c.value);
        const QImage image = uitest::grab(window);
        const int y = progress->GetPos().top + 10;
        // The last green and first white pixel pin the edge exactly. At 0 and 200 one of the two
        // lies outside the bar and is skipped.
        if (c.covered > 0) {
            EXPECT_EQ(image.pixel(c.covered - 1, y), 0xFF00FF00u) << c.value;
        }
        if (c.covered < 200) {
            EXPECT_EQ(image.pixel(c.covered, y), 0xFFFFFFFFu) << c.value;
        }
    }
    progress->SetMaxValue(0);
    EXPECT_EQ(progress->GetValue(), 0) << "the value follows a narrowed range";
}
