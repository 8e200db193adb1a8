#pragma once

#include "uilib/types.h"

// A container's drawn scroll bar along one axis: a track beside the content with a thumb whose
// length shows the visible share of the content and whose place shows the position.
namespace UiLib::detail {

// Thickness of a scroll bar and the shortest thumb, in pixels.
inline constexpr int kScrollBarSize = 10;
inline constexpr int kMinThumb = 16;
inline constexpr DWORD kScrollTrackColor = 0xFFE8E8E8;
inline constexpr DWORD kScrollThumbColor = 0xFFA0A0A0;

struct ScrollBar {
    bool vertical = true;
    RECT track;       // empty while the bar is not shown
    int range = 0;    // content length less the visible length
    int visible = 0;  // visible length of the content
    int pos = 0;
    // Thumb dragging: where the press was (along the axis) and the position then.
    bool dragging = false;
    int drag_from = 0;
    int drag_pos = 0;

    bool shown() const { return range > 0 && length() > 0; }
    int length() const { return vertical ? track.bottom - track.top : track.right - track.left; }
    int along(POINT pt) const { return vertical ? pt.y : pt.x; }
    int start() const { return vertical ? track.top : track.left; }
    int thumb_length() const;
    RECT thumb() const;
    // The position after the thumb was dragged to `at` (along the axis).
    int dragged_to(int at) const;
};

}  // namespace UiLib::detail
