// The head-image editor's crop geometry: the picture fitted into the view, the box's zones, its
// drag steps and the square of picture pixels under it.
#include <gtest/gtest.h>

#include "popkit/head_crop.h"

namespace {

using qel::popkit::crop_box;
using qel::popkit::crop_limits;
using qel::popkit::crop_rect;

TEST(HeadCrop, APictureFitsTheViewKeepingItsAspect) {
    const crop_rect view{0, 0, 400, 300};
    const struct {
        int width, height;
        crop_rect fitted;
    } cases[] = {
        {800, 300, {0, 75, 400, 150}},    // wider: fits the width
        {300, 600, {125, 0, 150, 300}},   // taller: fits the height
        {200, 100, {100, 100, 200, 100}}, // smaller: its own size, centred
        {400, 300, {0, 0, 400, 300}},
        {0, 100, {}},
        {20000, 15000, {0, 0, 400, 300}},
    };
    for (const auto& c : cases) EXPECT_EQ(qel::popkit::fitted_rect(c.width, c.height, view), c.fitted) << c.width;
    EXPECT_EQ(qel::popkit::fitted_rect(100, 100, {0, 0, 0, 10}), crop_rect{});
}

TEST(HeadCrop, EachPartOfTheBoxIsItsZone) {
    const crop_box box{100, 100, 100};
    const struct {
        int x, y, zone;
    } cases[] = {{100, 100, 0}, {150, 102, 1}, {199, 100, 2}, {101, 150, 3}, {198, 150, 4},
                 {100, 199, 5}, {150, 198, 6}, {199, 199, 7}, {150, 150, 8}, {105, 105, 8}};
    for (const auto& c : cases) EXPECT_EQ(qel::popkit::crop_zone_at(box, c.x, c.y), c.zone) << c.x << "," << c.y;
}

TEST(HeadCrop, DragStepsKeepTheBoxWholeInsideThePictureAndNotBelowFifty) {
    // A view of 400 x 300 whose picture leaves 20 pixels free on each side.
    const crop_limits limits{20, 20, 20, 20};
    const crop_box box{100, 100, 100};
    const struct {
        int zone, dx, dy;
        std::optional<crop_box> after;
    } cases[] = {
        {0, -10, 0, crop_box{90, 90, 110}},   {0, 60, 0, std::nullopt},  // below the minimum
        {0, -90, 0, std::nullopt},                                     // past the left limit
        {1, 0, -10, crop_box{95, 90, 110}},   {1, 0, -9, std::nullopt},  // odd edge step
        {2, 10, 0, crop_box{100, 90, 110}},   {3, -10, 0, crop_box{90, 95, 110}},
        {3, -7, 0, std::nullopt},             {4, 10, 0, crop_box{100, 95, 110}},
        {4, 0, 0, std::nullopt},              {5, -10, 0, crop_box{90, 100, 110}},
        {6, 0, 10, crop_box{95, 100, 110}},   {6, 0, 11, std::nullopt},
        {7, 10, 0, crop_box{100, 100, 110}},  {7, 90, 0, std::nullopt},  // past the bottom limit
        {7, -50, 0, crop_box{100, 100, 50}},  {7, -51, 0, std::nullopt},
        {8, 30, -40, crop_box{130, 60, 100}}, {8, 500, 500, crop_box{280, 180, 100}},
        {8, -500, -500, crop_box{20, 20, 100}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qel::popkit::crop_step(c.zone, box, c.dx, c.dy, limits, 400, 300), c.after)
            << c.zone << " " << c.dx << "," << c.dy;
}

TEST(HeadCrop, TheBoxMapsOntoThePicturesPixels) {
    const crop_rect fitted{0, 75, 400, 150};  // a picture of 800 x 300, scaled by a half
    const struct {
        crop_box box;
        crop_rect square;
    } cases[] = {
        {{0, 75, 100}, {0, 0, 200, 200}},
        {{100, 100, 50}, {200, 50, 100, 100}},
        {{350, 175, 50}, {700, 200, 100, 100}},
        {{380, 75, 100}, {760, 0, 40, 40}},  // cut at the picture's edge
    };
    for (const auto& c : cases)
        EXPECT_EQ(qel::popkit::crop_source(c.box, fitted, 800, 300), c.square) << c.box.x << "," << c.box.y;
    EXPECT_EQ(qel::popkit::crop_source({0, 0, 10}, {}, 800, 300), crop_rect{});
}

}  // namespace
