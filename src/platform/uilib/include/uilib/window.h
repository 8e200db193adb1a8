#pragma once

#include <memory>
#include <vector>

#include "uilib/dui_string.h"
#include "uilib/export.h"
#include "uilib/types.h"

class QWidget;

namespace UiLib {

// A top-level window: a QWidget underneath, driven by numbered messages through HandleMessage.
// Messages and timers are handled on the UI thread. Destruction (WM_CLOSE's default, or Close)
// sends WM_DESTROY, forgets the handle and then calls OnFinalMessage, where a window that owns
// itself may delete itself.
class UILIB_API CWindowWnd {
public:
    CWindowWnd();
    virtual ~CWindowWnd();
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    HWND GetHWND() const;
    operator HWND() const { return GetHWND(); }
    // The widget under the window (null before Create and after destruction).
    QWidget* GetWidget() const;

    virtual LPCTSTR GetWindowClassName() const = 0;

    // UI thread only. Sends WM_CREATE; a result of -1 destroys the window again and returns null.
    HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x = CW_USEDEFAULT,
                int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT);
    // bTakeFocus false: shown on top without being activated (the active window stays active).
    void ShowWindow(bool bShow = true, bool bTakeFocus = true);
    // Shows the window modal to the application and returns its close code once it is destroyed.
    UINT ShowModal();
    // Posts WM_CLOSE with the close code as wParam.
    void Close(UINT nRet = IDOK);
    // Closes the window and ends the UI loop with `exitCode`.
    void Exit(int exitCode);
    // Centres on the parent window, or on the screen without one.
    void CenterWindow();
    void ResizeClient(int cx, int cy);
    // Moves the window's top-left corner to the screen point (x, y).
    void MoveWindow(int x, int y);
    // On by default: the window's first placement and every change of its size keep its frame
    // inside the available area of its screen, shrinking it as far as its minimum size allows.
    // Off for windows that slide in from outside that area on purpose (call before showing).
    void SetKeepOnScreen(bool keep);
    bool IsKeptOnScreen() const;

    LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    bool PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);

    // Window behind a handle, while it lives (UI thread).
    static CWindowWnd* FromHandle(HWND hWnd);
    // The owner given to Create (null when none or it was not a live window).
    HWND GetOwner() const;

protected:
    // A popup window (menus, drop-downs) closes when the user clicks outside it.
    virtual bool IsPopup() const { return false; }
    // The default: WM_SYSCOMMAND SC_CLOSE sends WM_CLOSE; WM_CLOSE destroys the window with its
    // wParam as close code; everything else returns 0.
    virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    virtual void OnFinalMessage(HWND hWnd);

private:
    friend class WindowWidget;
    friend struct WindowAccess;
    void Destroy();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Message routing by handle, from any thread. SendMessage waits for the result (runs at once on
// the UI thread); PostMessage queues. A message to a handle that no longer lives is dropped
// (SendMessage returns 0, PostMessage false when the handle is already gone).
UILIB_API LRESULT SendMessage(HWND hWnd, UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
UILIB_API bool PostMessage(HWND hWnd, UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
UILIB_API bool IsWindow(HWND hWnd);

// Window timers: WM_TIMER with the id as wParam every `elapseMs` until KillTimer (or the window
// ends). Setting a running id again restarts it with the new period. A period above INT_MAX ms is
// refused (false).
UILIB_API bool SetTimer(HWND hWnd, UINT_PTR id, UINT elapseMs);
UILIB_API bool KillTimer(HWND hWnd, UINT_PTR id);
// Runs one tick of the window's running timer `id` now (false when there is none); UI thread.
UILIB_API bool FireTimer(HWND hWnd, UINT_PTR id);

// Every window and control timer set afterwards runs with its period times `factor` (at least
// 1 ms), so tests run timers of seconds in milliseconds; 1 is real time. A factor that is not
// positive is refused.
UILIB_API bool SetTimerScale(double factor);
UILIB_API double GetTimerScale();

// Live windows by class name (and title, when given), oldest first; then, without a title, the
// addressable windows of the user's other processes (uilib/process_windows.h).
UILIB_API HWND FindWindow(LPCTSTR className, LPCTSTR title = nullptr);
UILIB_API std::vector<HWND> FindWindows(LPCTSTR className);

// Client and screen coordinates of a live window (UI thread); false, `pt` unchanged, when the
// handle names no live window.
UILIB_API bool ClientToScreen(HWND hWnd, POINT* pt);
UILIB_API bool ScreenToClient(HWND hWnd, POINT* pt);
// The mouse pointer's screen position.
UILIB_API bool GetCursorPos(POINT* pt);
// Moves the mouse pointer (tests place it where a tray or a pop-up looks for it).
UILIB_API bool SetCursorPos(int x, int y);

// Pointer shapes a window shows over its client area.
enum class CursorShape { arrow, hand };
// The shape the pointer takes over a live window until set again (UI thread); false when the
// handle names no live window.
UILIB_API bool SetWindowCursor(HWND hWnd, CursorShape shape);

// Ends the UI loop with `exitCode` once the current message has been handled.
UILIB_API void PostQuitMessage(int exitCode);

}  // namespace UiLib
