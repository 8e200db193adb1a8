#include "dock_placement.h"

#include <algorithm>

#include "uilib/picture.h"
#include "uilib/types.h"

namespace qel::callpad {

int dock_right_end(int cx, int cy, const UiLib::RECT& bar) {
    const int margin = UiLib::CDpiAware::LogicalToDevice(dock_size::margin);
    const bool right_bar = bar.left > 0 && bar.top <= 0 && bar.right >= cx && bar.bottom >= cy;
    return right_bar ? cx - (bar.right - bar.left) - margin : cx - margin;
}

int dock_row_top(int cy, int open) {
    const int h = UiLib::CDpiAware::LogicalToDevice(dock_size::height);
    return UiLib::CDpiAware::LogicalToDevice(cy / 3 + (open > 0 ? open * h + 10 : 0));
}

int dock_slide_step(int current, int target, int cx) {
    if (current > 0 && current <= target) return -1;
    int next = current - 20;
    if (next < 0) next = cx;
    return std::max(next, target);
}

}  // namespace qel::callpad
