#pragma once

namespace UiLib {
struct RECT;
}

namespace qel::callpad {

// Where the call docks stand, in device pixels: 340 x 110, 16 from the right end, which is the
// screen's edge or the left of a task bar standing at the right edge.
struct dock_size {
    static constexpr int width = 340;
    static constexpr int height = 110;
    static constexpr int margin = 16;
};

// The right end of a dock for a screen cx x cy and the task bar's rectangle.
int dock_right_end(int cx, int cy, const UiLib::RECT& bar);
// The top of the dock placed when `open` docks exist already: rows of the dock's height (and 10)
// below a third of the screen.
int dock_row_top(int cy, int open);
// One step of the slide-in from `current` towards `target` on a screen `cx` wide: the next x, or
// -1 when the dock stands (0 < current <= target).
int dock_slide_step(int current, int target, int cx);

}  // namespace qel::callpad
