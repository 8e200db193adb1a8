#pragma once

#include <uilib/types.h>

namespace qel::meetroom {

// Where the call-in dock (340 x 336) sits: its bottom-right corner 2 pixels inside the screen's
// corner, above a taskbar along the bottom or left of one along the right edge.
UiLib::RECT callin_dock_rect(int screen_width, int screen_height, const UiLib::RECT& taskbar);

}  // namespace qel::meetroom
