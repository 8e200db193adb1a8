#include "picview/view_math.h"

#include <gtest/gtest.h>
#include <vector>

using namespace qel::picview;

namespace {

// The percentages a run of steps shows, starting at `zoom`.
std::vector<int> steps(float zoom, float (*step)(float), int count) {
    std::vector<int> shown;
    for (int i = 0; i < count; ++i) {
        zoom = step(zoom);
        shown.push_back(zoom_percent(zoom));
    }
    return shown;
}

}  // namespace

TEST(ViewMathTest, ZoomStepsLandOnFullSizeAndStopAtTheirEnds) {
    EXPECT_EQ(steps(0.9f, zoom_in_step, 3), (std::vector<int>{100, 120, 144}));
    EXPECT_EQ(steps(0.5f, zoom_in_step, 30).back(), 1600) << "the largest zoom";
    EXPECT_EQ(zoom_in_step(16.0f), 16.0f) << "a further step in does nothing";
    EXPECT_EQ(steps(1.25f, zoom_out_step, 1), (std::vector<int>{100}));
    EXPECT_EQ(steps(1.1f, zoom_out_step, 1), (std::vector<int>{100}));
    EXPECT_EQ(zoom_out_step(1.0f), 1.0f / 1.2f);
    EXPECT_EQ(steps(1.0f, zoom_out_step, 40).back(), 5) << "the smallest zoom";
    EXPECT_EQ(zoom_out_step(0.05f), 0.05f) << "a further step out does nothing";
}

TEST(ViewMathTest, FittingShrinksWithTheAspectKeptAndNeverEnlarges) {
    struct fit_case {
        int w, h;
        UiLib::RECT view;
        UiLib::RECT expected;
    };
    const fit_case cases[] = {
        {3000, 2000, {0, 0, 1000, 1000}, {0, 167, 1000, 833}},
        {2000, 3000, {0, 0, 1000, 1000}, {167, 0, 833, 1000}},
        {300, 200, {0, 0, 1000, 1000}, {350, 400, 650, 600}},
        {300, 200, {10, 20, 10, 500}, {0, 0, 0, 0}},
        {0, 200, {0, 0, 1000, 1000}, {0, 0, 0, 0}},
        // W·h and w·H above 32 bits: a view of 200000 x 150000 holds the picture unscaled.
        {16384, 16384, {0, 0, 200000, 150000}, {91808, 66808, 108192, 83192}},
        {16384, 8192, {0, 0, 1000, 1000}, {0, 250, 1000, 750}},
    };
    for (const auto& c : cases) {
        const UiLib::RECT fit = fit_rect(c.w, c.h, c.view);
        EXPECT_EQ(fit, c.expected) << c.w << " x " << c.h << " in " << c.view.right - c.view.left << " x "
                                   << c.view.bottom - c.view.top;
    }
}

TEST(ViewMathTest, PanningKeepsThePicturesEdgesOutsideTheView) {
    // A picture of 3000 drawn from -1000 in a view of 0..1000.
    EXPECT_EQ(clamp_pan(-1000, 3000, 0, 1000, 200), 200);
    EXPECT_EQ(clamp_pan(-1000, 3000, 0, 1000, 5000), 1000) << "its left edge stops at the view's";
    EXPECT_EQ(clamp_pan(-1000, 3000, 0, 1000, -5000), -1000) << "its right edge stops at the view's";
}

TEST(ViewMathTest, TheViewerTakesThePictureSizeWithinTheWorkArea) {
    const UiLib::SIZE smallest{400, 300};
    const UiLib::RECT work{0, 0, 1920, 1040};
    const UiLib::RECT pad{5, 5, 5, 5};
    struct size_case {
        int w, h;
        UiLib::SIZE expected;
    };
    const size_case cases[] = {
        {300, 244, {400, 300}},      // within the skin's smallest size
        {600, 244, {610, 254}},      // the picture and its padding
        {3000, 2044, {1890, 1010}},  // both sides overflow
        {3000, 600, {1890, 600}},    // too wide only: its own height
        {1000, 1500, {1000, 1010}},  // too high only: its own width
    };
    for (const auto& c : cases)
        EXPECT_EQ(viewer_size(c.w, c.h, smallest, pad, work, 20), c.expected) << c.w << " x " << c.h;
}
