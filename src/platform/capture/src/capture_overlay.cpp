/*
 * Joins the pictures of all screens into one image, then lets the user cut a rectangle out of it.
 * The mouse handlers record the two drag corners in logical pixels, and both painting and the
 * final cut read them through selection(). Only the cut converts to device pixels, using the ratio
 * stored in the image. A successful release and Esc both end in closeEvent, which runs the finish
 * callback, so the result must be stored before closing.
 */
#include "capture_overlay.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace capture {

namespace {

constexpr QRgb kShade = qRgba(0, 0, 0, 110);
constexpr QRgb kFrame = qRgb(0x3D, 0x8B, 0xF2);

}  // namespace

QImage grab_screens(QRect& area) {
    area = QRect();
    qreal ratio = 1;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        area = area.united(screen->geometry());
        ratio = std::max(ratio, screen->devicePixelRatio());
    }
    if (area.isEmpty()) return {};
    QImage desktop(QSize(std::lround(area.width() * ratio), std::lround(area.height() * ratio)),
                   QImage::Format_ARGB32_Premultiplied);
    desktop.fill(Qt::black);
    QPainter painter(&desktop);
    painter.scale(ratio, ratio);
    for (QScreen* screen : screens) {
        // Moves the united top-left to 0,0: with a screen at x = -1920 beside one at 0, they land
        // at 0 and 1920.
        const QRect place = screen->geometry().translated(-area.topLeft());
        painter.drawPixmap(place, screen->grabWindow(0));
    }
    painter.end();
    // Set only after painting, since a painter opened on an image with a ratio would scale a
    // second time.
    desktop.setDevicePixelRatio(ratio);
    return desktop;
}

capture_overlay::capture_overlay(QImage desktop, QRect area) : desktop_(std::move(desktop)) {
    setWindowTitle(QStringLiteral("mirvo-capture"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::X11BypassWindowManagerHint);
    // StartCapture holds the overlay on its stack and reads taken() after the close, so Qt must
    // not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setCursor(Qt::CrossCursor);
    setGeometry(area);
}

QRect capture_overlay::selection() const {
    // From the press to the release point, the latter outside: a drag of 200 pixels takes 200.
    const int left = std::min(origin_.x(), current_.x()), top = std::min(origin_.y(), current_.y());
    const QRect dragged(left, top, std::abs(current_.x() - origin_.x()),
                        std::abs(current_.y() - origin_.y()));
    return dragged.intersected(rect());
}

void capture_overlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(rect(), desktop_);
    const QRect chosen = dragging_ ? selection() : QRect();
    QRegion shaded(rect());
    if (!chosen.isEmpty()) shaded -= QRegion(chosen);
    painter.setClipRegion(shaded);
    painter.fillRect(rect(), QColor::fromRgba(kShade));
    painter.setClipping(false);
    if (!chosen.isEmpty()) {
        painter.setPen(QPen(QColor(kFrame), 1));
        // A 1-pixel pen draws one pixel beyond the width and height, so shrinking by one keeps the
        // frame inside the selection.
        painter.drawRect(chosen.adjusted(0, 0, -1, -1));
    }
}

void capture_overlay::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    origin_ = current_ = event->position().toPoint();
    dragging_ = true;
    update();
}

void capture_overlay::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return;
    current_ = event->position().toPoint();
    update();
}

void capture_overlay::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) return;
    current_ = event->position().toPoint();
    dragging_ = false;
    const QRect chosen = selection();
    // A click without movement selects nothing: the overlay stays open for another drag.
    if (chosen.isEmpty()) {
        update();
        return;
    }
    const qreal ratio = desktop_.devicePixelRatio();
    // At ratio 1.5, x = 100 and width 201 become 150 and 302.
    const QRect pixels(std::lround(chosen.x() * ratio), std::lround(chosen.y() * ratio),
                       std::lround(chosen.width() * ratio), std::lround(chosen.height() * ratio));
    taken_ = desktop_.copy(pixels);
    taken_.setDevicePixelRatio(1);
    close();
}

void capture_overlay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) close();
}

void capture_overlay::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (finished_) finished_();
}

}  // namespace capture
