/*
 * Measures and paints text, lines and frames with Qt for callers that work in RECT and SIZE, whose
 * right and bottom edges are exclusive. A caller gets its QFont from manager_font and passes it
 * both to measure_text and to draw_text, so the box and the glyphs drawn in it agree. The drawing
 * helpers save and restore the painter, so the caller's pen, font and clip survive them. The one
 * thing kept between calls is the font table in manager_font, one per thread.
 */
#include "talkpane/richtext/item_paint.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <uilib/picture.h>
#include <vector>

#include "talkpane/richtext/uniscribe/uniscribehelper.h"

namespace UiLib::RichUI {

int device(int logical) {
    return CDpiAware::LogicalToDevice(logical);
}

// Passes a width and height because QRect's corner constructor counts the last pixel as inside: 10
// to 30 becomes width 20, and QRect::right() is then 29.
QRect to_qrect(const RECT& rc) {
    return QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

// Left and top edges are inside, right and bottom are not, so a point on the edge shared by two
// neighbours belongs to just one of them.
bool contains(const RECT& rc, POINT pt) {
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

bool contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// Touching is not overlap: a row ending at 100 does not intersect an area starting at 100.
bool intersects(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool same_rect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

QFont manager_font(CPaintManagerUI* manager, int index) {
    const auto installed = [] {
        QFont font(QStringLiteral("WenQuanYi Micro Hei"));
        font.setPixelSize(12);
        return font;
    };
    if (!manager) return installed();
    // Kept per description (rows ask at every measure and paint): a kept font also keeps the
    // glyph engines Qt found for it.
    const TFontInfo info = manager->GetFontInfo(index);
    using key = std::tuple<std::wstring, int, bool, bool, bool>;
    thread_local std::map<key, QFont> made;
    // The key is built from the manager's present font description, so a font changed under the
    // same index gets a new entry instead of the old font.
    key wanted{info.sFontName.str(), info.iSize, info.bBold, info.bUnderline, info.bItalic};
    if (const auto found = made.find(wanted); found != made.end()) return found->second;
    QFont font = installed();
    // The installed family stays second in the list, to be used when the named one is missing.
    if (!info.sFontName.IsEmpty())
        font.setFamilies({QString::fromStdWString(info.sFontName.str()), font.family()});
    if (info.iSize > 0) font.setPixelSize(info.iSize);
    font.setBold(info.bBold);
    font.setUnderline(info.bUnderline);
    font.setItalic(info.bItalic);
    // The table is emptied as a whole at 64 entries. Fonts already handed out stay valid, since
    // they were returned by value.
    if (made.size() >= 64) made.clear();
    made.emplace(std::move(wanted), font);
    return font;
}

int font_height(const QFont& font, int fallback) {
    const int height = QFontMetrics(font).height();
    return height >= 1 ? height : fallback;
}

// `width` counts only when `wrap` is set. Empty text has no width but still one line's height, so
// a row without text does not collapse.
SIZE measure_text(const QFont& font, const QString& text, int width, bool wrap) {
    const int line_height = font_height(font, device(17));
    if (text.isEmpty()) return SIZE{0, line_height};
    if (!wrap) {
        // One line goes through the measurer the bubbles use, so tests can fix its widths.
        std::vector<int> widths;
        const QString line = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
        return SIZE{UniscribeUtil::AnalyzeString(&font, line, widths), line_height};
    }
    QString laid = text;
    // QTextLayout does not break at '\n'; the line separator forces the break inside the one
    // paragraph it lays out.
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double widest = 0;
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        widest = std::max(widest, line.naturalTextWidth());
        height += line.height();
    }
    layout.endLayout();
    // Rounded up, so 40.2 becomes 41 and the last glyph still fits a box of this size.
    return SIZE{static_cast<int>(std::ceil(widest)),
                std::max(line_height, static_cast<int>(std::ceil(height)))};
}

void draw_text(QPainter& painter, const QFont& font, uint32_t color, const RECT& rc, const QString& text,
               unsigned style) {
    if (text.isEmpty() || rc.right <= rc.left) return;
    // Centre wins when both centre and right are given.
    int flags = (style & text_centre)  ? Qt::AlignHCenter
                : (style & text_right) ? Qt::AlignRight
                                       : Qt::AlignLeft;
    flags |= (style & text_vcentre) ? Qt::AlignVCenter : Qt::AlignTop;
    QString shown = text;
    if (style & text_wrap) {
        flags |= Qt::TextWordWrap;
    } else {
        flags |= Qt::TextSingleLine;
        if (style & text_ellipsis)
            shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, rc.right - rc.left);
    }
    painter.save();
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(color));
    // Intersecting narrows the caller's clip; replacing it would let text escape the area being
    // painted.
    painter.setClipRect(to_qrect(rc), Qt::IntersectClip);
    painter.drawText(to_qrect(rc), flags, shown);
    painter.restore();
}

void draw_line(QPainter& painter, uint32_t color, POINT from, POINT to) {
    painter.save();
    painter.setPen(QPen(QColor::fromRgba(color), 1));
    painter.drawLine(from.x, from.y, to.x, to.y);
    painter.restore();
}

void draw_frame(QPainter& painter, uint32_t color, const RECT& rc) {
    painter.save();
    painter.setPen(QPen(QColor::fromRgba(color), 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past the size given to drawRect, hence the -1: a box
    // from 0 to 20 is drawn with 19 and covers pixels 0 to 19.
    painter.drawRect(rc.left, rc.top, rc.right - rc.left - 1, rc.bottom - rc.top - 1);
    painter.restore();
}

}  // namespace UiLib::RichUI
