#pragma once

#include <optional>

#include "uilib/types.h"

// Where pop-ups (drop-down lists, menus) open: inside the work area (the screen less its panels)
// of the screen that holds their anchor point.
namespace UiLib::detail {

// The work area that tests set (SetScreenGeometry), if they did.
std::optional<RECT> work_area_override();

// The work area of the screen under the screen point `pt` (the primary screen's when none), or the
// one tests set.
RECT work_area_at(POINT pt);

// The rectangle `wanted` shifted, not resized, so that it lies inside `area` (its top-left
// corner wins where it is larger than the area).
RECT keep_inside(RECT wanted, const RECT& area);

}  // namespace UiLib::detail
