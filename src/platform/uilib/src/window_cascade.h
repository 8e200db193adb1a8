#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace UiLib::detail {

// `wanted` stepped down and to the right while another shown window's top-left corner stands
// within a few pixels of it, as long as a window of `size` stays inside `area`; at most a few
// steps. So a second window opened at the same place (a second copy of the program, say) does
// not hide the first exactly.
QPoint clear_of_others(QPoint wanted, QSize size, const QRect& area, const std::vector<QPoint>& taken);

// The top-left corners of the other shown top-level windows: this process's and, on an X
// display, every client's (the root window's mapped children), in the logical pixels of `window`.
std::vector<QPoint> shown_window_corners(const QWidget& window);

}  // namespace UiLib::detail
