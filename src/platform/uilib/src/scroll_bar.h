#pragma once

#include "uilib/types.h"

// A container's drawn scroll bar along one axis: a track beside the content with an arrow button
// at each end and, on the rail between them, a thumb whose length shows the visible share of the
// content and whose place shows the position.
namespace UiLib::detail {

// Thickness of a scroll bar (also the length of an arrow button) and the shortest thumb, in pixels.
inline constexpr int kScrollBarSize = 10;
inline constexpr int kMinThumb = 16;
inline constexpr DWORD kScrollTrackColor = 0xFFE8E8E8;
inline constexpr DWORD kScrollThumbColor = 0xFFA0A0A0;
inline constexpr DWORD kScrollArrowColor = 0xFFD0D0D0;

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

    bool shown() const { return range > 0 && track_length() > 0; }
    int track_length() const { return vertical ? track.bottom - track.top : track.right - track.left; }
    // The arrow button before (direction -1: up, left) or after (+1: down, right) the rail; a
    // track too short for both gives each half.
    RECT arrow(int direction) const;
    // The thumb's rail: the track between the arrows.
    RECT rail() const;
    int length() const;
    int along(POINT pt) const { return vertical ? pt.y : pt.x; }
    int start() const;
    int thumb_length() const;
    RECT thumb() const;
    // The position after the thumb was dragged to `at` (along the axis).
    int dragged_to(int at) const;
};

}  // namespace UiLib::detail
