#pragma once

class QWidget;

namespace UiLib::detail {

// Moves a top-level window so that its frame lies inside the available area of its screen
// (QScreen::availableGeometry: the screen less panels and docks), first shrinking it to that
// area as far as its minimum size allows; a window still larger than the area keeps its top-left
// corner at the area's. Nothing happens on the offscreen platform: its screen is not a real one
// and windows drawn there for grabs keep the size and place they were given.
void keep_inside_available_area(QWidget& window);

}  // namespace UiLib::detail
