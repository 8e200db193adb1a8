/*
 * Converts points between a window's client area and the screen, and reads or changes the mouse
 * cursor, through Qt. Window handles are looked up afresh at each call, and one without a window
 * or widget makes the call return false.
 */
#include <QCursor>
#include <QWidget>

#include "uilib/window.h"
#include "window_registry.h"

namespace UiLib {

namespace {

// Converts in place and leaves the point untouched on failure. For a client area whose corner is
// at (100, 50) on the screen, client (10, 20) becomes (110, 70).
bool map_point(HWND hWnd, POINT* pt, bool toScreen) {
    CWindowWnd* window = detail::find_window(hWnd);
    if (!pt || !window || !window->GetWidget()) {
        return false;
    }
    const QPoint from(pt->x, pt->y);
    const QPoint to =
        toScreen ? window->GetWidget()->mapToGlobal(from) : window->GetWidget()->mapFromGlobal(from);
    *pt = POINT{to.x(), to.y()};
    return true;
}

}  // namespace

bool ClientToScreen(HWND hWnd, POINT* pt) {
    return map_point(hWnd, pt, true);
}

bool ScreenToClient(HWND hWnd, POINT* pt) {
    return map_point(hWnd, pt, false);
}

bool GetCursorPos(POINT* pt) {
    if (!pt) {
        return false;
    }
    const QPoint pos = QCursor::pos();
    *pt = POINT{pos.x(), pos.y()};
    return true;
}

bool SetCursorPos(int x, int y) {
    QCursor::setPos(x, y);
    return true;
}

bool SetWindowCursor(HWND hWnd, CursorShape shape) {
    CWindowWnd* window = detail::find_window(hWnd);
    if (!window || !window->GetWidget()) {
        return false;
    }
    window->GetWidget()->setCursor(shape == CursorShape::hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    return true;
}

}  // namespace UiLib
