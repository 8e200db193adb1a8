#pragma once

#include <QFont>
#include <QRect>
#include <string>

class QPainter;

namespace UiLib::detail {

// What a kept text shape depends on: its text, font, the width it is laid out or cut to (-1:
// none) and the device scale it is drawn at.
struct shape_key {
    std::wstring text;
    QFont font;
    int width = -1;
    qreal ratio = 1;
    bool operator==(const shape_key&) const = default;
};

inline void hash_mix(size_t& seed, size_t value) {
    seed ^= value + 0x9e3779b9 + (seed << 6) + (seed >> 2);
}

size_t hash_of(const shape_key& key);

// The device scale the painter draws at.
qreal painter_ratio(const QPainter& painter);

// QFontMetrics(font).horizontalAdvance(text), kept by text and font: controls sizing themselves
// to their text at every layout measure it once. UI thread: kept per thread.
int kept_text_width(const QFont& font, const std::wstring& text);

// Draws `text` in `box` as QPainter::drawText(box, flags, text) does with the painter's font
// and pen, first cut at its right end with an ellipsis to the box's width when `elide`. A line
// without breaks, tabs or decorations is drawn from a shape kept by its text, font, width and
// device scale: the labels of a long list shape their texts once, not at every paint. Any other
// text, or a painter laying out right to left, goes through QPainter::drawText itself. With
// `keep_inside`, no pixel of the text is drawn outside it (a glyph's ink may reach beyond its
// line's box); the painter is clipped to it only where the glyphs reach it.
// UI thread (painting): kept per thread.
void draw_line_text(QPainter& painter, const QRect& box, int flags, const std::wstring& text, bool elide,
                    const QRect* keep_inside = nullptr);

}  // namespace UiLib::detail
