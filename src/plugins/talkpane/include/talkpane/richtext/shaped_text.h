#pragma once

#include <QFont>
#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <QTextLayout>
#include <memory>
#include <string>

class QPainter;
class QString;

namespace UiLib::RichUI {

// `text` shaped on one unbounded line for the pixel ratio `ratio`, as `ShapedText` draws it. The
// application thread's last shapes are shared: a bubble shapes the same texts again for its
// units' advances, for a second width, for the pieces it makes.
std::shared_ptr<const QTextLayout> shaped_line(const QString& text, const QFont& font, qreal ratio);
// Drops the shapes the application thread keeps.
void drop_shaped_lines();
// The application's pixel ratio (what its windows paint at): what measuring shapes for.
qreal application_ratio();

// A text run shaped on one unbounded line and drawn from that shape at every paint; shaped again
// only when the text, the font or the paint device's pixel ratio changes, or when the application
// thread's table of recent shapes (`shaped_line`) let the shape go (a long view paints the same
// pieces at every scroll step, and shaping is most of a text piece's paint; a row out of view
// keeps no shape, which would be most of its memory).
class ShapedText {
public:
    void draw(QPainter& painter, const std::wstring& text, const QFont& font, QPointF at);
    // Centred in `box` on one line, where the painter's single-line centred text would stand.
    void draw_centred(QPainter& painter, const std::wstring& text, const QFont& font, const QRect& box);
    // The line's width, rounded, shaped for the application's pixel ratio (what its windows paint
    // at): measuring a run shapes it for its first paint.
    int width(const std::wstring& text, const QFont& font);
    // The distance between the line's first and last cursor positions, each rounded: what the
    // advances of its units add up to.
    int advances_sum(const std::wstring& text, const QFont& font);
    // The line's natural width and height, unrounded (shaped as for `width`).
    QSizeF line_size(const std::wstring& text, const QFont& font);
    // Whether it holds the shape of `text` in `font` at `ratio`.
    bool holds(const std::wstring& text, const QFont& font, qreal ratio) const;

private:
    // The layout of the text as it is now.
    std::shared_ptr<const QTextLayout> shape(QPainter& painter, const std::wstring& text, const QFont& font);
    std::shared_ptr<const QTextLayout> shape(qreal ratio, const std::wstring& text, const QFont& font);

    std::weak_ptr<const QTextLayout> layout_;
    QFont font_;
    qreal ratio_ = 0;
};

}  // namespace UiLib::RichUI
