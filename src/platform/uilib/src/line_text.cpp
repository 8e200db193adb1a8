#include "line_text.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace UiLib::detail {

namespace {

constexpr size_t kMaxKeptLines = 4096;

// A looked-for line, found without copying its text into a key: a frame of a long list looks
// up every label's line.
struct line_look {
    std::wstring_view text;
    const QFont& font;
    int width;
    qreal ratio;
};

size_t hash_parts(std::wstring_view text, const QFont& font, int width, qreal ratio) {
    size_t seed = std::hash<std::wstring_view>()(text);
    hash_mix(seed, qHash(font));
    hash_mix(seed, std::hash<int>()(width));
    hash_mix(seed, std::hash<qreal>()(ratio));
    return seed;
}

struct line_key_hash {
    using is_transparent = void;
    size_t operator()(const shape_key& key) const { return hash_of(key); }
    size_t operator()(const line_look& look) const {
        return hash_parts(look.text, look.font, look.width, look.ratio);
    }
};

struct line_key_equal {
    using is_transparent = void;
    bool operator()(const shape_key& a, const shape_key& b) const { return a == b; }
    bool operator()(const line_look& a, const shape_key& b) const {
        return a.width == b.width && a.ratio == b.ratio && a.text == b.text && a.font == b.font;
    }
    bool operator()(const shape_key& a, const line_look& b) const { return (*this)(b, a); }
};

// One line laid out as the painter's text formatting lays it out: unbounded width, left to
// right, aligned left (the alignment is applied when drawn).
struct kept_line {
    std::unique_ptr<QTextLayout> layout;
    qreal width = 0;   // natural width
    qreal height = 0;  // ascent + descent, unrounded as the painter centres it
    // The glyphs' boxes from the line's position, found when it is first drawn in a clip (null
    // for a line without ink).
    std::optional<QRectF> ink;
};

QRectF ink_of(const QTextLayout& layout) {
    QRectF ink;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> at = run.positions();
        for (qsizetype i = 0; i < std::min(glyphs.size(), at.size()); ++i)
            ink |= font.boundingRect(glyphs[i]).translated(at[i]);
    }
    return ink;
}

// The pixels a line's glyphs may cover when drawn with its ink at `placed`: the painter puts a
// glyph's bitmap at a whole pixel at or before its position on each axis, and one drawn from
// between two pixels may be a pixel wider.
QRectF covered_pixels(const QRectF& placed) {
    return QRectF(QPointF(std::floor(placed.left()), std::floor(placed.top())),
                  QPointF(std::ceil(placed.right()) + 1, std::ceil(placed.bottom())));
}

// What the painter's text formatting treats specially: line breaks, tabs, the marker of length
// variants.
bool plain_line(const std::wstring& text) {
    for (const wchar_t c : text) {
        if (c == L'\r' || c == L'\n' || c == L'\t' || c == 0x9c) return false;
    }
    return true;
}

kept_line shape(const QString& shown, const QFont& font) {
    kept_line made;
    made.layout = std::make_unique<QTextLayout>(shown, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    made.layout->setTextOption(option);
    made.layout->setCacheEnabled(true);
    made.layout->beginLayout();
    QTextLine line = made.layout->createLine();
    if (line.isValid()) {
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        made.width = line.naturalTextWidth();
        made.height = line.ascent() + line.descent();
    }
    made.layout->endLayout();
    return made;
}

kept_line& kept(QPainter& painter, const std::wstring& text, int elide_width) {
    thread_local std::unordered_map<shape_key, kept_line, line_key_hash, line_key_equal> lines;
    const QFont& font = painter.font();
    const qreal ratio = painter_ratio(painter);
    if (const auto found = lines.find(line_look{text, font, elide_width, ratio}); found != lines.end())
        return found->second;
    const QString whole = QString::fromStdWString(text);
    kept_line made = shape(whole, font);
    // The cut gives back a line that fits as it is: one a pixel shorter than the width, without
    // trailing spaces (which its width leaves out), is not measured by the cut first — a list's
    // labels mostly fit.
    if (elide_width >= 0 && (made.width > elide_width - 1 || whole.isEmpty() || whole.back().isSpace()))
        made = shape(painter.fontMetrics().elidedText(whole, Qt::ElideRight, elide_width), font);
    if (lines.size() >= kMaxKeptLines) lines.clear();
    return lines.emplace(shape_key{text, font, elide_width, ratio}, std::move(made)).first->second;
}

}  // namespace

size_t hash_of(const shape_key& key) {
    return hash_parts(key.text, key.font, key.width, key.ratio);
}

qreal painter_ratio(const QPainter& painter) {
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

int kept_text_width(const QFont& font, const std::wstring& text) {
    thread_local std::unordered_map<shape_key, int, line_key_hash, line_key_equal> widths;
    if (const auto found = widths.find(line_look{text, font, -1, 1}); found != widths.end())
        return found->second;
    const int width = QFontMetrics(font).horizontalAdvance(QString::fromStdWString(text));
    if (widths.size() >= kMaxKeptLines) widths.clear();
    widths.emplace(shape_key{text, font}, width);
    return width;
}

void draw_line_text(QPainter& painter, const QRect& box, int flags, const std::wstring& text, bool elide,
                    const QRect* keep_inside) {
    const QFont& font = painter.font();
    const bool decorated = font.underline() || font.strikeOut() || font.overline();
    if ((flags & Qt::TextWordWrap) || decorated || painter.layoutDirection() != Qt::LeftToRight ||
        !plain_line(text)) {
        QString shown = QString::fromStdWString(text);
        if (elide) shown = painter.fontMetrics().elidedText(shown, Qt::ElideRight, std::max(0, box.width()));
        if (keep_inside) {
            painter.save();
            painter.setClipRect(*keep_inside, Qt::IntersectClip);
        }
        painter.drawText(box, flags, shown);
        if (keep_inside) painter.restore();
        return;
    }
    if (text.empty()) return;
    kept_line& line = kept(painter, text, elide ? std::max(0, box.width()) : -1);
    if (line.layout->lineCount() == 0) return;
    const QRectF r(box);
    qreal yoff = 0;
    if (flags & Qt::AlignBottom) {
        yoff = r.height() - line.height;
    } else if (flags & Qt::AlignVCenter) {
        yoff = (r.height() - line.height) / 2;
    }
    qreal xoff = 0;
    if (flags & Qt::AlignRight) {
        xoff = r.width() - line.width;
    } else if (flags & Qt::AlignHCenter) {
        xoff = (r.width() - line.width) / 2;
    }
    const QRectF bounds(r.x() + xoff, r.y() + yoff, line.width, line.height);
    const QTextLine shaped = line.layout->lineAt(0);
    const qreal advance = shaped.horizontalAdvance();
    const qreal x = (flags & Qt::AlignRight) ? r.width() - advance : (flags & Qt::AlignHCenter) ? (r.width() - advance) / 2 : 0;
    const QPointF at(r.x() + x, r.y() + yoff);
    // A line reaching beyond the box is cut at it, as drawText cuts it.
    std::optional<QRectF> clip;
    if (!r.contains(bounds)) clip = r;
    if (keep_inside) clip = clip ? clip->intersected(QRectF(*keep_inside)) : QRectF(*keep_inside);
    // A clip that cuts no pixel is not set: each one costs the painter a table of the device's
    // lines, for every label of a frame.
    if (clip) {
        if (!line.ink) line.ink = ink_of(*line.layout);
        if (line.ink->isNull() || clip->contains(covered_pixels(line.ink->translated(at)))) clip.reset();
    }
    if (clip) {
        painter.save();
        painter.setClipRect(*clip, Qt::IntersectClip);
    }
    shaped.draw(&painter, at);
    if (clip) painter.restore();
}

}  // namespace UiLib::detail
