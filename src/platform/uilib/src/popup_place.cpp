/*
 * Finds the usable screen area around a point and shifts a rectangle into such an area.
 */
#include "popup_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "render.h"

namespace UiLib::detail {

RECT work_area_at(POINT pt) {
    if (const std::optional<RECT> area = work_area_override()) {
        return *area;
    }
    QScreen* screen = QGuiApplication::screenAt(QPoint(pt.x, pt.y));
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen ? to_rect(screen->availableGeometry()) : RECT{0, 0, 0, 0};
}

RECT keep_inside(RECT wanted, const RECT& area) {
    const int cx = wanted.right - wanted.left;
    const int cy = wanted.bottom - wanted.top;
    // The max comes last, so the left edge wins: width 150 in area 0..100, wanted at 20, gives
    // min(20, -50) = -50, then 0.
    const int x = std::max(area.left, std::min(wanted.left, area.right - cx));
    const int y = std::max(area.top, std::min(wanted.top, area.bottom - cy));
    return RECT{x, y, x + cx, y + cy};
}

}  // namespace UiLib::detail
