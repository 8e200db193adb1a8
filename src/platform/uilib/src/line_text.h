#pragma once

#include <QRect>
#include <string>

class QPainter;

namespace UiLib::detail {

// Draws `text` in `box` as QPainter::drawText(box, flags, text) does with the painter's font
// and pen, first cut at its right end with an ellipsis to the box's width when `elide`. A line
// without breaks, tabs or decorations is drawn from a shape kept by its text, font, width and
// device scale: the labels of a long list shape their texts once, not at every paint. Any other
// text, or a painter laying out right to left, goes through QPainter::drawText itself.
// UI thread (painting): kept per thread.
void draw_line_text(QPainter& painter, const QRect& box, int flags, const std::wstring& text, bool elide);

}  // namespace UiLib::detail
