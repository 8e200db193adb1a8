/*
 * Derives the parts of a scroll bar from its track, range, visible length and position. The arrows
 * take the ends, the rail is what they leave, and the thumb is sized and placed on the rail in
 * proportion; dragged_to runs that placing backwards.
 */
#include "scroll_bar.h"

#include <algorithm>
#include <cstdint>

namespace UiLib::detail {

RECT ScrollBar::arrow(int direction) const {
    const int size = std::min(kScrollBarSize, track_length() / 2);
    RECT rc = track;
    auto& near_end = vertical ? rc.top : rc.left;
    auto& far_end = vertical ? rc.bottom : rc.right;
    if (direction < 0) {
        far_end = near_end + size;
    } else {
        near_end = far_end - size;
    }
    return rc;
}

RECT ScrollBar::rail() const {
    const RECT before = arrow(-1);
    const RECT after = arrow(1);
    if (vertical) {
        return RECT{track.left, before.bottom, track.right, after.top};
    }
    return RECT{before.right, track.top, after.left, track.bottom};
}

int ScrollBar::length() const {
    const RECT rc = rail();
    return vertical ? rc.bottom - rc.top : rc.right - rc.left;
}

int ScrollBar::start() const {
    const RECT rc = rail();
    return vertical ? rc.top : rc.left;
}

// A rail of 100 with 200 visible and a range of 300 gives 100 * 200 / 500 = 40. The lower bound is
// itself limited to the rail, so a rail shorter than kMinThumb is filled by the thumb.
int ScrollBar::thumb_length() const {
    const int track_length = length();
    if (track_length <= 0) {
        return 0;
    }
    const int64_t content = int64_t{visible} + range;
    const int64_t share = content > 0 ? int64_t{track_length} * visible / content : track_length;
    return static_cast<int>(std::clamp<int64_t>(share, std::min(kMinThumb, track_length), track_length));
}

RECT ScrollBar::thumb() const {
    const int thumb_len = thumb_length();
    const int free = length() - thumb_len;
    const int offset = range > 0 ? static_cast<int>(int64_t{free} * pos / range) : 0;
    const int from = start() + offset;
    if (vertical) {
        return RECT{track.left, from, track.right, from + thumb_len};
    }
    return RECT{from, track.top, from + thumb_len, track.bottom};
}

// Measures from the press, not from the previous move, so rounding does not add up during a drag.
// With 60 pixels free and a range of 300, dragging 30 pixels from position 0 gives 150. A thumb
// that fills the rail has nowhere to go and keeps the position of the press.
int ScrollBar::dragged_to(int at) const {
    const int free = length() - thumb_length();
    if (free <= 0) {
        return drag_pos;
    }
    const int64_t moved = int64_t{at} - drag_from;
    return static_cast<int>(std::clamp<int64_t>(drag_pos + moved * range / free, 0, range));
}

}  // namespace UiLib::detail
