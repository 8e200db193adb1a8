#pragma once

#include <optional>

namespace qel::popkit {

// The geometry of the head-image editor's crop box, apart from the controls.
struct crop_rect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const crop_rect&) const = default;
};

// The crop box: its top-left corner inside the view and its side.
struct crop_box {
    int x = 0, y = 0, side = 0;
    bool operator==(const crop_box&) const = default;
};

// How far the picture stays from the view's edges: the box may not leave the picture.
struct crop_limits {
    int left = 0, top = 0, right = 0, bottom = 0;
};

inline constexpr int kCropHandle = 5;
inline constexpr int kCropMinimum = 50;
// Zones of the box a press can grab: the corners and edges clockwise from top-left, 8 the middle.
enum crop_zone : int {
    zone_top_left = 0,
    zone_top = 1,
    zone_top_right = 2,
    zone_left = 3,
    zone_right = 4,
    zone_bottom_left = 5,
    zone_bottom = 6,
    zone_bottom_right = 7,
    zone_move = 8,
};

// A picture of `width` x `height` in a view: scaled down, its aspect kept, when larger than the
// view, else its own size; centred. Empty for an empty view or picture.
crop_rect fitted_rect(int width, int height, const crop_rect& view);

// The zone of point (x, y) of the box (both in the view's coordinates).
int crop_zone_at(const crop_box& box, int x, int y, int handle = kCropHandle);

// The box after a drag step (dx, dy) grabbed in `zone`, inside a view of `view_width` x
// `view_height` with the picture's `limits`; none when the step is refused (the box stays).
std::optional<crop_box> crop_step(int zone, const crop_box& box, int dx, int dy, const crop_limits& limits,
                                  int view_width, int view_height, int minimum = kCropMinimum);

// The square of the picture's pixels under the box: the box mapped from the fitted rectangle
// onto a picture of `width` x `height`, cut to stay inside it.
crop_rect crop_source(const crop_box& box, const crop_rect& fitted, int width, int height);

}  // namespace qel::popkit
