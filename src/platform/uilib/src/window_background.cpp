/*
 * Decides whether Qt may skip its background fill for a window, and makes that fill when a paint
 * needs it after all. Both functions rest on the same test of the background, so only a fill Qt
 * would have made is replaced.
 */
#include "window_background.h"

#include <QPainter>
#include <QRegion>
#include <QWidget>

namespace UiLib::detail {

namespace {

bool plain_background(const QWidget& window) {
    const QBrush& brush = window.palette().brush(QPalette::Window);
    // Any transparency rules it out: an alpha of 254 is already not plain.
    return window.isWindow() && !window.autoFillBackground() && !window.testAttribute(Qt::WA_NoSystemBackground) &&
           !window.testAttribute(Qt::WA_TranslucentBackground) && !window.testAttribute(Qt::WA_StyledBackground) &&
           brush.style() == Qt::SolidPattern && brush.color().alpha() == 255;
}

}  // namespace

void keep_background_fill(QWidget& window, bool covered) {
    const bool opaque = covered && plain_background(window);
    // The attribute is written only when its value changes.
    if (window.testAttribute(Qt::WA_OpaquePaintEvent) != opaque) window.setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

void fill_background(QPainter& painter, const QWidget& window, const QRegion& region) {
    // A background that stopped being plain since the window was marked is not Qt's to fill.
    if (!plain_background(window)) return;
    const QColor colour = window.palette().color(QPalette::Window);
    for (const QRect& rect : region) painter.fillRect(rect, colour);
}

}  // namespace UiLib::detail
