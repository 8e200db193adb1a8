#pragma once

class QPainter;
class QRegion;
class QWidget;

// Qt fills a window's background before each of its paints unless the window says its paint is
// opaque (Qt::WA_OpaquePaintEvent). Where the controls cover the whole window with opaque colour
// that fill is never seen, so the window says so for the paints that follow; a paint that finds
// the controls no longer covering it makes the fill itself, as Qt makes it.
namespace UiLib::detail {

// Marks `window` opaque-painted while `covered` and its background is Qt's plain one (its
// palette's opaque window colour: no auto-fill, style sheet or translucency); unmarks it otherwise.
void keep_background_fill(QWidget& window, bool covered);
// The fill Qt leaves out for a window marked opaque-painted, over `region`.
void fill_background(QPainter& painter, const QWidget& window, const QRegion& region);

}  // namespace UiLib::detail
