#include "window_widget.h"

#include "window_access.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>
#include <QMoveEvent>

#include "control_places.h"
#include "file_watch.h"
#include "key_map.h"
#include "paint_region.h"
#include "render.h"
#include "screen_fit.h"
#include "uilib/button.h"
#include "uilib/types.h"
#include "uilib/control.h"
#include "uilib/notify.h"
#include "uilib/paint_manager.h"
#include "uilib/window.h"
#include "video_layer.h"
#include "window_background.h"

namespace UiLib {

namespace {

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
    // On once a control that takes composed text has the focus.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void WindowWidget::update_all() {
    if (all_asked_) return;
    update();
    // Qt drops asks while the window is hidden or not updating: those are not counted.
    all_asked_ = isVisible() && updatesEnabled();
}

void WindowWidget::update_part(const QRect& rect) {
    if (!all_asked_) update(rect);
}

void WindowWidget::update_part(const QRegion& region) {
    if (!all_asked_) update(region);
}

void WindowWidget::paintEvent(QPaintEvent* event) {
    all_asked_ = false;
    if (owner_) {
        // Files changed since the last paint are known from here on: its layout and drawing look
        // at the disk only for those.
        const detail::watch_pass files;
        detail::write_pass("paint", owner_->GetWindowClassName());
        QPainter painter(this);
        painting_ = true;
        bool covered = false;
        if (manager_) {
            manager_->LayOutForPaint(event->region());
            covered = manager_->CoversClient();
        }
        // Marked opaque-painted by an earlier layout or paint, and no longer covered.
        if (testAttribute(Qt::WA_OpaquePaintEvent) && !covered) {
            detail::fill_background(painter, *this, event->region());
        }
        detail::paint_video_layer(owner_->GetHWND(), painter);
        if (manager_) {
            // Controls outside the changed parts paint nothing that shows.
            const detail::paint_region changed(event->region());
            manager_->Paint(painter, detail::to_rect(event->rect()));
            detail::write_control_places(*this, *manager_, owner_->GetWindowClassName());
        }
        painting_ = false;
        detail::keep_background_fill(*this, covered);
    }
    // The caret may have moved.
    if (hasFocus() && testAttribute(Qt::WA_InputMethodEnabled)) {
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    }
}

void WindowWidget::laid_out(bool covered) {
    if (owner_) detail::write_pass("layout", owner_->GetWindowClassName());
    // A paint decides for itself once it is done.
    if (!painting_) detail::keep_background_fill(*this, covered);
}

void WindowWidget::showEvent(QShowEvent* event) {
    all_asked_ = false;
    detail::forget_control_places(*this);
    if (!placed_) {
        // Taken as covered by its controls until its first paint lays it out and finds out: that
        // paint fills what they leave uncovered itself, so Qt does not first fill a new window
        // the controls then paint over.
        detail::keep_background_fill(*this, true);
    }
    QWidget::showEvent(event);
    if (!placed_) {
        placed_ = true;
        keep_on_screen();
    }
}

void WindowWidget::keep_on_screen() {
    if (fitting_ || !owner_ || !owner_->IsKeptOnScreen()) {
        return;
    }
    fitting_ = true;
    detail::keep_inside_available_area(*this);
    fitting_ = false;
}

void WindowWidget::resizeEvent(QResizeEvent*) {
    all_asked_ = false;
    if (placed_) {
        keep_on_screen();
    }
    if (manager_) {
        manager_->OnResize();
    }
    if (owner_) {
        detail::video_layer_resized(owner_->GetHWND(), width(), height());
        owner_->SendMessage(WM_SIZE, 0, static_cast<LPARAM>((height() << 16) | (width() & 0xFFFF)));
    }
}

void WindowWidget::moveEvent(QMoveEvent*) {
    if (owner_) {
        const QPoint corner = mapToGlobal(QPoint(0, 0));
        owner_->SendMessage(WM_MOVE, 0, MAKELPARAM(corner.x(), corner.y()));
        // A move paints nothing, yet every control stands elsewhere on the screen (the call
        // dock slides in by moves alone).
        if (manager_ && isVisible()) detail::write_control_places(*this, *manager_, owner_->GetWindowClassName());
    }
}

bool WindowWidget::start_caption_move(QMouseEvent* event) {
    if (!owner_ || windowType() == Qt::Popup) {
        return false;
    }
    const QPoint screen = event->globalPosition().toPoint();
    if (WindowAccess::handle(*owner_, WM_NCHITTEST, 0, MAKELPARAM(screen.x(), screen.y())) != HTCAPTION) {
        return false;
    }
    start_system_move();
    return true;
}

bool WindowWidget::start_system_move() {
    return windowHandle() && windowHandle()->startSystemMove();
}

LRESULT WindowWidget::deliver(UINT msg, WPARAM wParam, LPARAM lParam, UINT keyState) {
    if (!owner_) {
        return 0;
    }
    if (manager_) {
        manager_->SetInputKeyState(keyState);
    }
    return WindowAccess::handle(*owner_, msg, wParam, lParam);
}

void WindowWidget::mouse(UINT msg, QMouseEvent* event) {
    QPoint pt = event->position().toPoint();
    UINT state = detail::key_state(event->modifiers(), event->buttons());
    deliver(msg, state, MAKELPARAM(pt.x(), pt.y()), state);
}

void WindowWidget::mouseMoveEvent(QMouseEvent* event) {
    mouse(WM_MOUSEMOVE, event);
}

void WindowWidget::mousePressEvent(QMouseEvent* event) {
    // While a popup is open every press comes to it: one outside it closes it (and goes nowhere).
    if (windowType() == Qt::Popup && !rect().contains(event->position().toPoint())) {
        close();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        if (start_caption_move(event)) {
            return;
        }
        mouse(WM_LBUTTONDOWN, event);
    } else if (event->button() == Qt::RightButton) {
        mouse(WM_RBUTTONDOWN, event);
    }
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        mouse(WM_LBUTTONUP, event);
    } else if (event->button() == Qt::RightButton) {
        mouse(WM_RBUTTONUP, event);
    }
}

bool WindowWidget::in_caption(QPoint pt) const {
    if (!manager_ || pt.x() < caption_.left || pt.x() >= width() - caption_.right || pt.y() < caption_.top ||
        pt.y() >= caption_.bottom)
        return false;
    return dynamic_cast<CButtonUI*>(manager_->FindControl(POINT{pt.x(), pt.y()})) == nullptr;
}

void detail::set_caption_strip(CPaintManagerUI& manager, const RECT& strip) {
    CWindowWnd* window = CWindowWnd::FromHandle(manager.GetPaintWindow());
    if (auto* widget = window ? static_cast<WindowWidget*>(window->GetWidget()) : nullptr) widget->set_caption(strip);
}

void WindowWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint pt = event->position().toPoint();
    if (in_caption(pt)) {
        const QPoint screen = event->globalPosition().toPoint();
        const UINT state = detail::key_state(event->modifiers(), event->buttons());
        deliver(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(screen.x(), screen.y()), state);
        return;
    }
    mouse(WM_LBUTTONDBLCLK, event);
}

void WindowWidget::wheelEvent(QWheelEvent* event) {
    QPoint pt = event->position().toPoint();
    UINT state = detail::key_state(event->modifiers(), event->buttons());
    deliver(WM_MOUSEWHEEL, MAKEWPARAM(state, static_cast<UINT>(event->angleDelta().y())),
            MAKELPARAM(pt.x(), pt.y()), state);
    event->accept();
}

void WindowWidget::leaveEvent(QEvent*) {
    deliver(WM_MOUSELEAVE, 0, 0, 0);
}

void WindowWidget::focusInEvent(QFocusEvent*) {
    deliver(WM_SETFOCUS, 0, 0, 0);
}

void WindowWidget::focusOutEvent(QFocusEvent*) {
    deliver(WM_KILLFOCUS, 0, 0, 0);
}

void WindowWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange)
        deliver(WM_ACTIVATE, isActiveWindow() ? WA_ACTIVE : WA_INACTIVE, 0, 0);
    QWidget::changeEvent(event);
}

void WindowWidget::keyPressEvent(QKeyEvent* event) {
    UINT state = detail::key_state(event->modifiers(), QGuiApplication::mouseButtons());
    if (wchar_t key = detail::virtual_key(event->key(), event->modifiers() & Qt::KeypadModifier)) {
        deliver(WM_KEYDOWN, key, event->isAutoRepeat() ? 1 : 0, state);
    }
    type_text(event->text(), state);
}

void WindowWidget::keyReleaseEvent(QKeyEvent* event) {
    UINT state = detail::key_state(event->modifiers(), QGuiApplication::mouseButtons());
    if (wchar_t key = detail::virtual_key(event->key(), event->modifiers() & Qt::KeypadModifier)) {
        deliver(WM_KEYUP, key, 0, state);
    }
}

void WindowWidget::input_method_changed() {
    CControlUI* focus = manager_ ? manager_->GetFocus() : nullptr;
    setAttribute(Qt::WA_InputMethodEnabled, focus && focus->IsInputMethodEnabled());
    if (hasFocus()) {
        QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
    }
}

QVariant WindowWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    CControlUI* focus = manager_ ? manager_->GetFocus() : nullptr;
    switch (query) {
        case Qt::ImEnabled:
            return focus && focus->IsInputMethodEnabled();
        case Qt::ImHints:
            return static_cast<int>(focus && focus->IsSensitiveInput()
                                        ? Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText |
                                              Qt::ImhNoAutoUppercase
                                        : Qt::ImhNone);
        case Qt::ImCursorRectangle: {
            RECT caret;
            return focus && focus->GetCaretRect(caret) ? QRectF(detail::to_qrect(caret)) : QRectF();
        }
        default:
            return QWidget::inputMethodQuery(query);
    }
}

void WindowWidget::inputMethodEvent(QInputMethodEvent* event) {
    event->accept();
    CControlUI* focus = manager_ ? manager_->GetFocus() : nullptr;
    if (!focus || !focus->IsInputMethodEnabled()) {
        return;
    }
    focus->SetCompositionText(L"");
    type_text(event->commitString(), 0);
    // Typing may have moved the focus or closed the window.
    if (manager_ && manager_->GetFocus() == focus) {
        focus->SetCompositionText(event->preeditString().toStdWString().c_str());
    }
}

void WindowWidget::type_text(const QString& text, UINT keyState) {
    for (wchar_t ch : text.toStdWString()) {
        // Control characters travel as key presses (WM_KEYDOWN) only, so a key a window handled
        // reaches no control in another form.
        if (ch < 0x20 || ch == 0x7F) {
            continue;
        }
        // The window may be gone after a handler of the previous character.
        if (!owner_) {
            return;
        }
        deliver(WM_CHAR, static_cast<WPARAM>(ch), 0, keyState);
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
