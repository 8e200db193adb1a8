/*
 * Checks callin_dock_rect on a 1920 by 1080 screen with the taskbar at three edges and with an
 * empty one.
 */
#include "callin_dock_place.h"

#include <gtest/gtest.h>

namespace {

using qel::meetroom::callin_dock_rect;

TEST(CallinDockPlace, TheDockSitsBesideTheTaskbarInTheScreensCorner) {
    struct row {
        const char* taskbar_at;
        UiLib::RECT taskbar, expected;
    };
    // Each expected dock is 340 by 336 and keeps 2 off the taskbar or the screen's edge: with the
    // bar's top at 1040, bottom is 1038 and top 702.
    const row rows[] = {
        {"bottom", {0, 1040, 1920, 1080}, {1578, 702, 1918, 1038}},
        {"right", {1860, 0, 1920, 1080}, {1518, 742, 1858, 1078}},
        {"top", {0, 0, 1920, 40}, {1578, 742, 1918, 1078}},
        {"none", {0, 1080, 1920, 1080}, {1578, 742, 1918, 1078}},  // the empty strip along the bottom
    };
    for (const row& r : rows) {
        const UiLib::RECT got = callin_dock_rect(1920, 1080, r.taskbar);
        EXPECT_EQ(got.left, r.expected.left) << r.taskbar_at;
        EXPECT_EQ(got.top, r.expected.top) << r.taskbar_at;
        EXPECT_EQ(got.right, r.expected.right) << r.taskbar_at;
        EXPECT_EQ(got.bottom, r.expected.bottom) << r.taskbar_at;
    }
}

}  // namespace
