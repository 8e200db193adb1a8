#pragma once

#include <cstdint>

#include "uilib/types.h"

// Layout arithmetic that cannot overflow: sums are done in 64 bits and brought back into a
// coordinate range small enough that the width of any rectangle still fits an int.
namespace UiLib::detail {

inline constexpr int kCoordLimit = 1 << 29;

inline int to_coord(int64_t value) {
    return static_cast<int>(value < -kCoordLimit ? -kCoordLimit : value > kCoordLimit ? kCoordLimit : value);
}

// `rc` less `by` on each side (an inset or a padding).
inline RECT deflated(const RECT& rc, const RECT& by) {
    return RECT{to_coord(int64_t{rc.left} + by.left), to_coord(int64_t{rc.top} + by.top),
                to_coord(int64_t{rc.right} - by.right), to_coord(int64_t{rc.bottom} - by.bottom)};
}

// A rectangle of `cx` by `cy` at (x, y).
inline RECT placed(int64_t x, int64_t y, int64_t cx, int64_t cy) {
    return RECT{to_coord(x), to_coord(y), to_coord(x + cx), to_coord(y + cy)};
}

}  // namespace UiLib::detail
