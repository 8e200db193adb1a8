#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <cstdint>
#include <uilib/paint_manager.h>
#include <uilib/types.h>

class QPainter;

// Geometry, fonts and text of the rows that draw themselves: the toolkit's DrawText measuring
// (DT_CALCRECT) is a QTextLayout at the given width, its drawing a QPainter text.
namespace UiLib::RichUI {

int device(int logical);
QRect to_qrect(const RECT& rc);
bool contains(const RECT& rc, POINT pt);
// `inner` lies within `outer`.
bool contains(const RECT& outer, const RECT& inner);
bool same_rect(const RECT& a, const RECT& b);
// The two rectangles share an area.
bool intersects(const RECT& a, const RECT& b);

// The paint manager's font `index` (its default for -1 or an unknown index); without a manager
// the installed CJK face at 12 px.
QFont manager_font(CPaintManagerUI* manager, int index);
// The font's line height, `fallback` when it reports less than 1.
int font_height(const QFont& font, int fallback);

// The size `text` takes in `font`: one line, or wrapped at `width` (words first, a word longer
// than the line anywhere, as an edit control breaks it); "\n" always breaks.
SIZE measure_text(const QFont& font, const QString& text, int width, bool wrap);

enum text_style : unsigned {
    text_single_line = 0,
    text_wrap = 1,
    text_centre = 2,
    text_right = 4,
    text_vcentre = 8,
    text_ellipsis = 16,
};
void draw_text(QPainter& painter, const QFont& font, uint32_t color, const RECT& rc, const QString& text,
               unsigned style);
// A 1-pixel line or rectangle outline in `color`.
void draw_line(QPainter& painter, uint32_t color, POINT from, POINT to);
void draw_frame(QPainter& painter, uint32_t color, const RECT& rc);

}  // namespace UiLib::RichUI
