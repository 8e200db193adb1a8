#include "scroll_bar.h"

#include <algorithm>
#include <cstdint>

namespace UiLib::detail {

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
    if (vertical) {
        return RECT{track.left, track.top + offset, track.right, track.top + offset + thumb_len};
    }
    return RECT{track.left + offset, track.top, track.left + offset + thumb_len, track.bottom};
}

int ScrollBar::dragged_to(int at) const {
    const int free = length() - thumb_length();
    if (free <= 0) {
        return drag_pos;
    }
    const int64_t moved = int64_t{at} - drag_from;
    return static_cast<int>(std::clamp<int64_t>(drag_pos + moved * range / free, 0, range));
}

}  // namespace UiLib::detail
