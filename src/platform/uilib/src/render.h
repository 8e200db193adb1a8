#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include "image_desc.h"
#include "uilib/paint_manager.h"
#include "uilib/types.h"

class QPainter;

// Conversions between the toolkit's types and Qt's, and the drawing primitives of the controls.
namespace UiLib::detail {

inline QString to_qstring(const std::wstring& text) {
    return QString::fromStdWString(text);
}
inline QColor to_qcolor(DWORD argb) {
    return QColor::fromRgba(argb);
}
inline QRect to_qrect(const RECT& rc) {
    return QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}
inline RECT to_rect(const QRect& rc) {
    return RECT{rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height()};
}
inline bool contains(const RECT& rc, POINT pt) {
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}
// `inner` lies inside `outer`.
inline bool contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}
inline bool intersects(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

QFont to_qfont(const TFontInfo& font);

// Draws the described image into a control's rectangle `item`; false when it cannot be had.
// With `clip_to_item` (a control painting without a clip of its own), an image placed beyond the
// rectangle is clipped to it.
bool draw_image(QPainter& painter, const RECT& item, const ImageDesc& desc, bool clip_to_item = false);

}  // namespace UiLib::detail
