/*
 * Settles the window's size first and then its position from that size, counting the decoration in
 * both, so that the whole frame is fitted and not just the client area.
 */
#include "screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace UiLib::detail {

void keep_inside_available_area(QWidget& window) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        return;
    }
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const QRect area = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    // The window manager's decoration around the client area (none without one).
    const QSize decoration = frame.size() - window.size();
    const QSize room = area.size() - decoration;
    const QSize least = window.minimumSize();
    // The minimum size wins over the room. In a 1920x1040 area with a decoration of 2x32, a
    // 2000x1200 window shrinks to 1918x1008 unless its minimum is larger.
    const QSize fitted(std::min(window.width(), std::max(room.width(), least.width())),
                       std::min(window.height(), std::max(room.height(), least.height())));
    if (fitted != window.size()) {
        window.resize(fitted);
    }
    const QSize outer = fitted + decoration;
    // The inner max keeps the upper bound from falling below the lower one when the frame is
    // larger than the area; std::clamp requires ordered bounds.
    const int x =
        std::clamp(frame.x(), area.left(), std::max(area.left(), area.left() + area.width() - outer.width()));
    const int y =
        std::clamp(frame.y(), area.top(), std::max(area.top(), area.top() + area.height() - outer.height()));
    if (x != frame.x() || y != frame.y()) {
        // For a top-level window the position is that of its frame.
        window.move(x, y);
    }
}

}  // namespace UiLib::detail
