/*
 * Holds the geometry of a square crop box over a picture, as plain functions on numbers without
 * any control or drawing. fitted_rect places the picture in the view, crop_zone_at tells which
 * part of the box the pointer grips, crop_step applies one drag step, and crop_source turns the
 * box into picture pixels. Box and fitted rectangle share the view's coordinates, with 0,0 at its
 * top left. The box stays square throughout, so one side length describes it.
 */
#include "popkit/head_crop.h"

#include <algorithm>

namespace qel::popkit {

crop_rect fitted_rect(int width, int height, const crop_rect& view) {
    // An empty picture or view gives an all-zero rectangle, which crop_source in turn answers with
    // an empty one.
    if (width <= 0 || height <= 0 || view.width <= 0 || view.height <= 0) return {};
    int w = width, h = height;
    if (w > view.width || h > view.height) {
        // The side that overflows more decides the scale (64-bit: large pictures).
        if (static_cast<long long>(w) * view.height >= static_cast<long long>(h) * view.width) {
            // A 4000x3000 picture in a 400x400 view: 1,600,000 >= 1,200,000, so the width decides,
            // h becomes 400 * 3000 / 4000 = 300 and w becomes 400.
            h = static_cast<int>(static_cast<long long>(view.width) * h / w);
            w = view.width;
        } else {
            w = static_cast<int>(static_cast<long long>(view.height) * w / h);
            h = view.height;
        }
    }
    // Centred in the view; the 400x300 result above gets a top margin of (400 - 300) / 2 = 50. A
    // picture that already fits is centred at its own size and never enlarged.
    return {view.left + (view.width - w) / 2, view.top + (view.height - h) / 2, w, h};
}

int crop_zone_at(const crop_box& box, int x, int y, int handle) {
    const int right = box.x + box.side, bottom = box.y + box.side;
    const bool top_band = y >= box.y && y < box.y + handle;
    const bool bottom_band = y >= bottom - handle && y < bottom;
    const bool left_band = x >= box.x && x < box.x + handle;
    const bool right_band = x >= right - handle && x < right;
    const bool inside_x = x >= box.x && x < right, inside_y = y >= box.y && y < bottom;
    // Corners come before edges, because a corner point lies in both bands and would otherwise be
    // taken for an edge. Whatever is left, including points outside the box, counts as a move.
    if (top_band && left_band) return zone_top_left;
    if (top_band && right_band) return zone_top_right;
    if (bottom_band && left_band) return zone_bottom_left;
    if (bottom_band && right_band) return zone_bottom_right;
    if (top_band && inside_x) return zone_top;
    if (left_band && inside_y) return zone_left;
    if (right_band && inside_y) return zone_right;
    if (bottom_band && inside_x) return zone_bottom;
    return zone_move;
}

std::optional<crop_box> crop_step(int zone, const crop_box& box, int dx, int dy, const crop_limits& limits,
                                  int view_width, int view_height, int minimum) {
    const int x = box.x, y = box.y, s = box.side;
    // The limits are margins measured from the view's edges; here they become the coordinates the
    // box must stay between.
    const int L = limits.left, T = limits.top, R = view_width - limits.right, B = view_height - limits.bottom;
    // Edge drags move the box by half the step across: only even steps keep it whole.
    const auto even = [](int d) { return d != 0 && d % 2 == 0; };
    switch (zone) {
        // Corner drags follow dx alone, and the opposite corner stays put. From 10,10 with side
        // 100, dx = 5 gives 15,15 with side 95, so the lower right corner remains at 110,110.
        case zone_top_left:
            if (x + dx >= L && y + dx >= T && s - dx >= minimum) return crop_box{x + dx, y + dx, s - dx};
            return std::nullopt;
        // An edge drag holds the opposite edge and the middle of the box. From 50,50 with side
        // 100, dy = -4 gives 48,46 with side 104: the bottom stays at 150 and the centre at x =
        // 100.
        case zone_top:
            if (even(dy) && x + dy >= L && y + dy >= T && x + s - dy <= R && s - dy >= minimum)
                return crop_box{x + dy / 2, y + dy, s - dy};
            return std::nullopt;
        case zone_top_right:
            if (y - dx >= T && x + s + dx <= R && s + dx >= minimum) return crop_box{x, y - dx, s + dx};
            return std::nullopt;
        case zone_left:
            if (even(dx) && x + dx >= L && y + dx >= T && y + s - dx <= B && s - dx >= minimum)
                return crop_box{x + dx, y + dx / 2, s - dx};
            return std::nullopt;
        case zone_right:
            if (even(dx) && y - dx >= T && y + s + dx <= B && x + s + dx <= R && s + dx >= minimum)
                return crop_box{x, y - dx / 2, s + dx};
            return std::nullopt;
        case zone_bottom_left:
            if (x + dx >= L && y + s - dx <= B && s - dx >= minimum) return crop_box{x + dx, y, s - dx};
            return std::nullopt;
        case zone_bottom:
            if (even(dy) && x - dy >= L && y + s + dy <= B && x + s + dy <= R && s + dy >= minimum)
                return crop_box{x - dy / 2, y, s + dy};
            return std::nullopt;
        case zone_bottom_right:
            if (x + s + dx <= R && y + s + dx <= B && s + dx >= minimum) return crop_box{x, y, s + dx};
            return std::nullopt;
        default: {
            // A move always goes, held inside the picture.
            crop_box moved{x + dx, y + dy, s};
            // std::clamp needs its lower bound not above its upper one; the inner max keeps that
            // true when the box is larger than the room, and the box then sticks to the left or
            // top limit.
            moved.x = std::clamp(moved.x, L, std::max(L, R - s));
            moved.y = std::clamp(moved.y, T, std::max(T, B - s));
            return moved;
        }
    }
}

// Scales from the shown size to the picture's own size. With a 4000 pixel wide picture shown 400
// wide, a box 50 right of the picture's edge with side 100 gives x0 = 500 and side 1000.
crop_rect crop_source(const crop_box& box, const crop_rect& fitted, int width, int height) {
    if (fitted.width <= 0 || fitted.height <= 0 || width <= 0 || height <= 0) return {};
    const auto scale = [](long long value, int from, int to) { return static_cast<int>(value * to / from); };
    int x0 = std::clamp(scale(box.x - fitted.left, fitted.width, width), 0, width - 1);
    int y0 = std::clamp(scale(box.y - fitted.top, fitted.height, height), 0, height - 1);
    int side = scale(box.side, fitted.width, width);
    // Rounding may push the square past the picture's edge, so it is cut to what remains there; it
    // keeps at least one pixel, which the clamps above leave room for.
    side = std::max(1, std::min({side, width - x0, height - y0}));
    return {x0, y0, side, side};
}

}  // namespace qel::popkit
