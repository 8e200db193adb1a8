/*
 * Window calls by handle, each looked up in the registry and passed to the Qt widget; an unknown
 * handle or a window without a widget gives false. They touch the widget directly, so they belong
 * on the UI thread.
 */
#include "uilib/window_geometry.h"

#include <QWidget>

#include "uilib/window.h"
#include "window_registry.h"

namespace UiLib {

namespace {

QWidget* widget_of(HWND hWnd) {
    CWindowWnd* window = detail::find_window(hWnd);
    return window ? window->GetWidget() : nullptr;
}

}  // namespace

bool GetWindowRect(HWND hWnd, RECT* rc) {
    QWidget* widget = widget_of(hWnd);
    if (!widget || !rc) return false;
    // Right and bottom lie one past the last pixel: left 10 and width 200 give 210, where
    // QRect::right() would give 209.
    const QRect frame = widget->frameGeometry();
    *rc = RECT{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
    return true;
}

bool MoveWindow(HWND hWnd, int x, int y, int cx, int cy) {
    QWidget* widget = widget_of(hWnd);
    if (!widget) return false;
    widget->move(x, y);
    // A width or height of zero or less moves the window and keeps its size.
    if (cx > 0 && cy > 0) widget->resize(cx, cy);
    return true;
}

bool EnableWindow(HWND hWnd, bool enable) {
    QWidget* widget = widget_of(hWnd);
    if (!widget) return false;
    widget->setEnabled(enable);
    return true;
}

bool IsWindowEnabled(HWND hWnd) {
    QWidget* widget = widget_of(hWnd);
    return widget && widget->isEnabled();
}

}  // namespace UiLib
