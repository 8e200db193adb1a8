#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <functional>

namespace capture {

// A window over every screen showing what they showed when the capture began, dimmed outside the
// rectangle the user drags. The release of a drag takes the rectangle, Esc gives up; either
// closes the window.
class capture_overlay : public QWidget {
public:
    // `desktop`: the screens' picture in device pixels over `area` (logical pixels).
    capture_overlay(QImage desktop, QRect area);

    // Empty until a non-empty rectangle was dragged.
    const QImage& taken() const { return taken_; }
    // Called once the window closed.
    void on_finished(std::function<void()> run) { finished_ = std::move(run); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QRect selection() const;

    QImage desktop_;
    QImage taken_;
    QPoint origin_;
    QPoint current_;
    bool dragging_ = false;
    std::function<void()> finished_;
};

// The picture of every screen now, composed over their united geometry (logical pixels) at the
// highest device-pixel ratio among them; `area` receives that geometry.
QImage grab_screens(QRect& area);

}  // namespace capture
