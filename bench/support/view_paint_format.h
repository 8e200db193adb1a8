#pragma once

#include <QImage>
#include <QWidget>

namespace bench {

// The format a window of the toolkit paints into, read from a grab of it: a floor that paints
// into another format pays for a conversion, or a slower blend, that the view does not, and a
// ratio against it flatters the view.
inline QImage::Format view_paint_format(QWidget& window) { return window.grab().toImage().format(); }

}  // namespace bench
