#include "window_widget.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "render.h"
#include "uilib/notify.h"
#include "uilib/paint_manager.h"
#include "uilib/window.h"

namespace UiLib {

namespace {

// The key codes controls understand; 0 for keys that only bring text.
wchar_t virtual_key(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Tab:
            return VK_TAB;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Delete:
            return VK_DELETE;
        default:
            return 0;
    }
}

// A skin cannot ask for a window larger than the desktop, nor than 16384 pixels a side: the
// window's backing store would take gigabytes.
QSize largest_window() {
    constexpr int kMaxSide = 16384;
    QSize limit(kMaxSide, kMaxSide);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        limit = limit.boundedTo(screen->virtualSize());
    }
    return limit;
}

}  // namespace

WindowWidget::WindowWidget(CWindowWnd* owner, Qt::WindowFlags flags)
    : QWidget(nullptr, flags), owner_(owner) {
    setMaximumSize(largest_window());
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
}

void WindowWidget::paintEvent(QPaintEvent* event) {
    if (manager_) {
        QPainter painter(this);
        manager_->Paint(painter, detail::to_rect(event->rect()));
    }
}

void WindowWidget::resizeEvent(QResizeEvent*) {
    if (manager_) {
        manager_->OnResize();
    }
    if (owner_) {
        owner_->SendMessage(WM_SIZE, 0, static_cast<LPARAM>((height() << 16) | (width() & 0xFFFF)));
    }
}

void WindowWidget::mouse(int type, QMouseEvent* event) {
    if (manager_) {
        QPoint pt = event->position().toPoint();
        manager_->OnMouse(type, POINT{pt.x(), pt.y()});
    }
}

void WindowWidget::mouseMoveEvent(QMouseEvent* event) {
    mouse(UIEVENT_MOUSEMOVE, event);
}

void WindowWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        mouse(UIEVENT_BUTTONDOWN, event);
    } else if (event->button() == Qt::RightButton) {
        mouse(UIEVENT_RBUTTONDOWN, event);
    }
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        mouse(UIEVENT_BUTTONUP, event);
    }
}

void WindowWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        mouse(UIEVENT_DBLCLICK, event);
    }
}

void WindowWidget::leaveEvent(QEvent*) {
    if (manager_) {
        manager_->OnMouseLeave();
    }
}

void WindowWidget::keyPressEvent(QKeyEvent* event) {
    if (!manager_) {
        return;
    }
    if (wchar_t key = virtual_key(event->key())) {
        manager_->OnKey(UIEVENT_KEYDOWN, key);
        return;
    }
    type_text(event->text());
}

void WindowWidget::inputMethodEvent(QInputMethodEvent* event) {
    if (manager_) {
        type_text(event->commitString());
    }
    event->accept();
}

void WindowWidget::type_text(const QString& text) {
    for (wchar_t ch : text.toStdWString()) {
        // The manager may be detached by a handler of the previous character.
        if (!manager_) {
            return;
        }
        manager_->OnKey(UIEVENT_CHAR, ch);
    }
}

void WindowWidget::closeEvent(QCloseEvent* event) {
    // The window decides through its messages; the widget goes only when the window is destroyed.
    event->ignore();
    if (owner_) {
        owner_->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    }
}

}  // namespace UiLib
