/*
 * The viewer's arithmetic, free of any state: placing a picture in a view, sizing the window for
 * it, stepping the zoom and limiting the pan. Sizes are in pixels and a zoom of 1.0 is 100
 * percent.
 */
#include "picview/view_math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qel::picview {

namespace {

constexpr float zoom_factor = 1.2f;
constexpr float largest_zoom = 16.0f;

}  // namespace

// Centres the picture, shrinking it in proportion when it overflows but never enlarging it. In an
// 800 by 600 view, 1000 by 2000 has height 1600 at full width, so it becomes 300 by 600 with left
// at 250. An empty view or picture gives an empty rectangle.
UiLib::RECT fit_rect(int w, int h, const UiLib::RECT& rc) {
    if (rc.left == rc.right || rc.top == rc.bottom || w <= 0 || h <= 0) return UiLib::RECT{};
    const int64_t W = rc.right - rc.left;
    const int64_t H = rc.bottom - rc.top;
    // The height at full width; a picture far wider than high keeps its own height.
    int64_t g = W * h / w;
    if (g < 1) g = h;
    const int64_t hw = H < g ? int64_t{w} * H / h : W;
    int64_t width = w;
    int64_t height = h;
    if (w >= hw && h >= std::min(H, g)) {
        width = hw;
        height = std::min(H, g);
    }
    UiLib::RECT out;
    out.left = static_cast<int>(rc.left + (W - width) / 2);
    out.top = static_cast<int>(rc.top + (H - height) / 2);
    out.right = out.left + static_cast<int>(width);
    out.bottom = out.top + static_cast<int>(height);
    return out;
}

// The right and bottom edges are outside, so adjoining rectangles never both hold a point.
bool point_in(const UiLib::RECT& rc, UiLib::POINT pt) {
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

UiLib::SIZE viewer_size(int w, int h, UiLib::SIZE smallest, const UiLib::RECT& pad, const UiLib::RECT& work,
                        int margin) {
    if (w <= smallest.cx && h <= smallest.cy) return smallest;
    const int avail_w = work.right - work.left - pad.left - pad.right;
    const int avail_h = work.bottom - work.top - pad.top - pad.bottom;
    // An overflowing side takes the available length less the margin: 3000 in 1920 with margin 20
    // gives 1900.
    if (w > avail_w) return {avail_w - margin, h > avail_h ? avail_h - margin : h};
    if (h > avail_h) return {w, avail_h - margin};
    return {w + pad.left + pad.right, h + pad.top + pad.bottom};
}

float zoom_in_step(float zoom) {
    if (std::roundf(zoom) == largest_zoom) return zoom;
    float z = zoom * zoom_factor;
    // A step never jumps over 100 percent: 0.9 would become 1.08 and stops at 1.0.
    if (zoom < 1.0f && z > 1.0f) z = 1.0f;
    return std::min(z, largest_zoom);
}

float zoom_out_step(float zoom) {
    const float percent = std::roundf(zoom * 100.0f);
    if (percent == 5.0f) return zoom;
    // Dividing 1.25 by 1.2 gives about 1.04, which the crossing test below would not catch, so
    // this step goes to 1.0 directly.
    if (percent == 125.0f) return 1.0f;
    float z = zoom / zoom_factor;
    if (zoom > 1.0f && z < 1.0f) z = 1.0f;
    return z;
}

int zoom_percent(float zoom) {
    return static_cast<int>(std::roundf(zoom * 100.0f));
}

// Keeps a picture larger than the view from leaving a gap at either edge. With view 0 to 800,
// start -100 and drawn 1000, a pan of 150 is cut to 100 and one of -150 to -100.
int clamp_pan(int start, int drawn, int view_begin, int view_end, int pan) {
    if (start + pan > view_begin) return view_begin - start;
    if (start + pan + drawn < view_end) return view_end - start - drawn;
    return pan;
}

}  // namespace qel::picview
