#include "uilib/window.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <map>
#include <memory>
#include <utility>

#include "log_line.h"
#include "process_windows_internal.h"
#include "timer_scale.h"
#include "ui_thread.h"
#include "uilib/dispatcher.h"
#include "uilib/modal_loop.h"
#include "uilib/process_windows.h"
#include "window_access.h"
#include "window_cascade.h"
#include "video_layer.h"
#include "window_registry.h"
#include "window_widget.h"

namespace UiLib {

namespace {

Qt::WindowFlags window_flags(DWORD exStyle, bool popup, bool owned) {
    // An owned plain window is a dialog to X11: only a dialog, tool or popup window carries its
    // transient parent (WM_TRANSIENT_FOR) to the window manager, which then keeps it above its
    // owner (and, as an owned window on Windows, out of the task bar).
    Qt::WindowFlags flags = popup                         ? Qt::Popup
                            : (exStyle & WS_EX_TOOLWINDOW) ? Qt::Tool
                            : owned                        ? Qt::Dialog
                                                           : Qt::Window;
    // The skin draws caption and border.
    flags |= Qt::FramelessWindowHint;
    if (exStyle & WS_EX_TOPMOST) {
        flags |= Qt::WindowStaysOnTopHint;
    }
    return flags;
}

}  // namespace

struct CWindowWnd::Impl {
    // A running ShowModal: the destruction of the window ends the loop with the close code.
    // Nested, not file-local: the window class is named in the header.
    struct ModalRun {
        QEventLoop loop;
        UINT code = IDCANCEL;
    };

    // The window's messages being handled now (nested: a modal loop inside a handler), and
    // whether the object outlives them: its final message waits for the outermost to return.
    struct Handling {
        int depth = 0;
        bool object_gone = false;
        HWND final_pending = nullptr;
    };

    HWND hwnd = nullptr;
    HWND parent = nullptr;
    QPointer<WindowWidget> widget;
    std::shared_ptr<Handling> handling = std::make_shared<Handling>();
    std::map<UINT_PTR, QTimer*> timers;
    UINT close_code = IDOK;
    std::shared_ptr<ModalRun> modal;
    bool keep_on_screen = true;

    bool set_timer(UINT_PTR id, UINT elapse) {
        if (!widget) {
            return false;
        }
        const std::optional<int> period = detail::scaled_period(elapse);
        if (!period) {
            detail::log_line(L"SetTimer refused: a period of " + std::to_wstring(elapse) +
                             L" ms is beyond the longest wait");
            return false;
        }
        QTimer*& timer = timers[id];
        if (!timer) {
            timer = new QTimer(widget);
            QObject::connect(timer, &QTimer::timeout, widget,
                             [hwnd = hwnd, id] { WindowAccess::deliver(hwnd, WM_TIMER, id, 0); });
        }
        timer->start(*period);
        return true;
    }

    bool kill_timer(UINT_PTR id) {
        auto it = timers.find(id);
        if (it == timers.end()) {
            return false;
        }
        // Not deleted here: this may run inside the timer's own signal.
        it->second->stop();
        it->second->deleteLater();
        timers.erase(it);
        return true;
    }

    // Forgets handle, timers and widget; the widget is deleted from the UI loop.
    void release() {
        while (!timers.empty()) {
            kill_timer(timers.begin()->first);
        }
        detail::withdraw_window(hwnd);
        detail::video_layer_forget(hwnd);
        detail::unregister_window(hwnd);
        hwnd = nullptr;
        if (widget) {
            widget->detach();
            widget->hide();
            widget->deleteLater();
        }
        widget = nullptr;
    }
};

CWindowWnd::CWindowWnd() : impl_(std::make_unique<Impl>()) {}

CWindowWnd::~CWindowWnd() {
    impl_->handling->object_gone = true;
    if (impl_->hwnd) {
        impl_->release();
    }
}

HWND CWindowWnd::GetHWND() const {
    return impl_->hwnd;
}

QWidget* CWindowWnd::GetWidget() const {
    return impl_->widget;
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x, int y,
                        int cx, int cy) {
    if (impl_->hwnd) {
        return impl_->hwnd;
    }
    if (!detail::ensure_ui_thread() || !detail::on_ui_thread()) {
        detail::log_line(L"CWindowWnd::Create: not on the UI thread");
        return nullptr;
    }
    std::wstring title = pstrName ? pstrName : L"";
    CWindowWnd* owner = FromHandle(hwndParent);
    auto* widget = new WindowWidget(this, window_flags(dwExStyle, IsPopup(), owner && owner->GetWidget()));
    widget->setWindowTitle(QString::fromStdWString(title));
    impl_->widget = widget;
    impl_->parent = owner ? hwndParent : nullptr;
    if (owner && owner->GetWidget()) {
        // The window manager keeps an owned window above its owner (a transient parent, not a
        // Qt parent: the toolkit, not Qt, deletes the widget).
        owner->GetWidget()->winId();
        widget->winId();
        widget->windowHandle()->setTransientParent(owner->GetWidget()->windowHandle());
    }
    impl_->hwnd = detail::register_window(this, GetWindowClassName(), title);
    if (cx != CW_USEDEFAULT && cy != CW_USEDEFAULT) {
        widget->resize(cx, cy);
    }
    detail::video_layer_resized(impl_->hwnd, widget->width(), widget->height());
    if (x != CW_USEDEFAULT && y != CW_USEDEFAULT) {
        widget->move(x, y);
    }
    HWND hwnd = impl_->hwnd;
    if (HandleMessage(WM_CREATE, 0, 0) == -1) {
        Destroy();
        return nullptr;
    }
    if (owner && (x == CW_USEDEFAULT || y == CW_USEDEFAULT)) {
        CenterWindow();
    }
    if (dwStyle & WS_VISIBLE) {
        ShowWindow(true, true);
    }
    return hwnd;
}

void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus) {
    if (!impl_->widget) {
        return;
    }
    // Shown without taking the focus, a window is raised but not activated (pop-ups over other
    // programs' windows, like the tray's list and notices, must not steal the keyboard).
    // (The window manager honours it; Qt's offscreen platform activates every window it shows.)
    QWidget* widget = impl_->widget;
    if (bShow && !widget->isVisible()) {
        widget->setAttribute(Qt::WA_ShowWithoutActivating, !bTakeFocus);
    }
    widget->setVisible(bShow);
    if (bShow) {
        widget->raise();
    }
    if (bShow && bTakeFocus) {
        widget->activateWindow();
    }
}

UINT CWindowWnd::ShowModal() {
    if (!impl_->widget) {
        return IDCANCEL;
    }
    auto run = std::make_shared<Impl::ModalRun>();
    impl_->modal = run;
    impl_->widget->setWindowModality(Qt::ApplicationModal);
    ShowWindow(true, true);
    // The window (and this object) may be gone when the loop returns. Ended from outside (the
    // client leaving), the loop returns as cancelled and the window stays for its owner's close.
    const ModalLoop running([run] { run->loop.quit(); }, this);
    run->loop.exec();
    return run->code;
}

void CWindowWnd::Close(UINT nRet) {
    PostMessage(WM_CLOSE, nRet, 0);
}

void CWindowWnd::Exit(int exitCode) {
    // Code below another running modal loop (a modal window's, a box's) goes on when that loop
    // returns: this window closed under it (with the client's plug-ins, for its main window)
    // would leave that code on freed objects. Those loops end first; the close and the quit
    // follow once they returned. This window's own modal loop ends with its close, as asked.
    if (ModalLoop::RunningBesides(this)) {
        const HWND handle = impl_->hwnd;
        AfterModalLoopsBesides(this, [handle, exitCode] {
            if (CWindowWnd* window = FromHandle(handle)) {
                window->Exit(exitCode);
            } else {
                PostQuitMessage(exitCode);
            }
        });
        ModalLoop::EndAll(this);
        return;
    }
    Close(static_cast<UINT>(exitCode));
    PostQuitMessage(exitCode);
}

void CWindowWnd::CenterWindow() {
    QWidget* widget = impl_->widget;
    if (!widget) {
        return;
    }
    QRect area;
    CWindowWnd* parent = FromHandle(impl_->parent);
    if (parent && parent->GetWidget()) {
        area = parent->GetWidget()->frameGeometry();
    } else if (QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
        const QPoint centre = area.center() - QPoint(widget->width() / 2, widget->height() / 2);
        widget->move(detail::clear_of_others(centre, widget->size(), area, detail::shown_window_corners(*widget)));
        return;
    }
    widget->move(area.center() - QPoint(widget->width() / 2, widget->height() / 2));
}

void CWindowWnd::MoveWindow(int x, int y) {
    if (impl_->widget) {
        impl_->widget->move(x, y);
    }
}

void CWindowWnd::SetKeepOnScreen(bool keep) {
    impl_->keep_on_screen = keep;
}

bool CWindowWnd::IsKeptOnScreen() const {
    return impl_->keep_on_screen;
}

void CWindowWnd::ResizeClient(int cx, int cy) {
    if (impl_->widget) {
        impl_->widget->resize(cx, cy);
    }
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return UiLib::SendMessage(impl_->hwnd, uMsg, wParam, lParam);
}

bool CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    return UiLib::PostMessage(impl_->hwnd, uMsg, wParam, lParam);
}

CWindowWnd* CWindowWnd::FromHandle(HWND hWnd) {
    return detail::find_window(hWnd);
}

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM) {
    if (uMsg == WM_NCLBUTTONDOWN && static_cast<LRESULT>(wParam) == HTCAPTION && impl_->widget) {
        impl_->widget->start_system_move();
        return 0;
    }
    if (uMsg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        return SendMessage(WM_CLOSE, 0, 0);
    }
    if (uMsg == WM_CLOSE) {
        impl_->close_code = static_cast<UINT>(wParam);
        Destroy();
    }
    return 0;
}

void CWindowWnd::OnFinalMessage(HWND) {}

HWND CWindowWnd::GetOwner() const {
    return impl_->parent;
}

void CWindowWnd::Destroy() {
    HWND hwnd = impl_->hwnd;
    if (!hwnd) {
        return;
    }
    // Owned windows go first, newest first, each with its normal destruction.
    std::vector<HWND> handles = detail::windows_of_class(L"");
    for (auto it = handles.rbegin(); it != handles.rend(); ++it) {
        CWindowWnd* window = detail::find_window(*it);
        if (window && window->impl_->parent == hwnd) {
            window->Destroy();
        }
    }
    if (!impl_->hwnd) {
        return;  // an owned window's destruction destroyed this one
    }
    HandleMessage(WM_DESTROY, 0, 0);
    impl_->release();
    if (auto run = std::move(impl_->modal)) {
        run->code = impl_->close_code;
        run->loop.quit();
    }
    // Last: a window that owns itself deletes itself here; destroyed while one of its own
    // messages is being handled (a close that came inside a modal loop of a click's handler), only
    // once that handler returned, since it still runs on the object.
    if (impl_->handling->depth > 0) {
        impl_->handling->final_pending = hwnd;
        return;
    }
    OnFinalMessage(hwnd);
}

LRESULT WindowAccess::handle(CWindowWnd& window, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    const std::shared_ptr<CWindowWnd::Impl::Handling> handling = window.impl_->handling;
    ++handling->depth;
    const LRESULT result = window.HandleMessage(uMsg, wParam, lParam);
    // The object may have been deleted by a handler (not through its destruction).
    if (--handling->depth == 0 && !handling->object_gone && handling->final_pending)
        window.OnFinalMessage(std::exchange(handling->final_pending, nullptr));
    return result;
}

LRESULT WindowAccess::deliver(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (hWnd == Dispatcher::s_hWnd) {
        if (uMsg == Dispatcher::WM_DISPTACH_INVOKE_MSG && lParam) {
            reinterpret_cast<Dispatcher::InvokeFn>(lParam)(wParam);
        }
        return 0;
    }
    CWindowWnd* window = detail::find_window(hWnd);
    return window ? handle(*window, uMsg, wParam, lParam) : 0;
}

bool WindowAccess::set_timer(CWindowWnd& window, UINT_PTR id, UINT elapseMs) {
    return window.impl_->set_timer(id, elapseMs);
}

bool WindowAccess::kill_timer(CWindowWnd& window, UINT_PTR id) {
    return window.impl_->kill_timer(id);
}

bool WindowAccess::has_timer(const CWindowWnd& window, UINT_PTR id) {
    return window.impl_->timers.count(id) > 0;
}

void WindowAccess::destroy_all() {
    std::vector<HWND> handles = detail::windows_of_class(L"");
    for (auto it = handles.rbegin(); it != handles.rend(); ++it) {
        if (CWindowWnd* window = detail::find_window(*it)) {
            window->Destroy();
        }
    }
}

LRESULT SendMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_COPYDATA && hWnd != Dispatcher::s_hWnd && !detail::find_window(hWnd)) {
        return detail::send_remote_copydata(hWnd, wParam, lParam);
    }
    LRESULT result = 0;
    detail::run_on_ui([&] { result = WindowAccess::deliver(hWnd, uMsg, wParam, lParam); });
    return result;
}

bool PostMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (hWnd != Dispatcher::s_hWnd && !IsWindow(hWnd)) {
        return false;
    }
    return detail::post_to_ui([=] { WindowAccess::deliver(hWnd, uMsg, wParam, lParam); });
}

bool IsWindow(HWND hWnd) {
    return detail::find_window(hWnd) != nullptr;
}

bool IsWindowVisible(HWND hWnd) {
    CWindowWnd* window = detail::on_ui_thread() ? detail::find_window(hWnd) : nullptr;
    return window && window->GetWidget() && window->GetWidget()->isVisible();
}

bool SetTimer(HWND hWnd, UINT_PTR id, UINT elapseMs) {
    bool done = false;
    detail::run_on_ui([&] {
        if (CWindowWnd* window = detail::find_window(hWnd)) {
            done = WindowAccess::set_timer(*window, id, elapseMs);
        }
    });
    return done;
}

bool KillTimer(HWND hWnd, UINT_PTR id) {
    bool done = false;
    detail::run_on_ui([&] {
        if (CWindowWnd* window = detail::find_window(hWnd)) {
            done = WindowAccess::kill_timer(*window, id);
        }
    });
    return done;
}

bool FireTimer(HWND hWnd, UINT_PTR id) {
    CWindowWnd* window = detail::on_ui_thread() ? detail::find_window(hWnd) : nullptr;
    if (!window || !WindowAccess::has_timer(*window, id)) {
        return false;
    }
    WindowAccess::deliver(hWnd, WM_TIMER, id, 0);
    return true;
}

HWND FindWindow(LPCTSTR className, LPCTSTR title) {
    for (HWND hwnd : FindWindows(className)) {
        if (!title || detail::window_title(hwnd) == title) {
            return hwnd;
        }
    }
    return nullptr;
}

std::vector<HWND> FindWindows(LPCTSTR className) {
    if (!className || !*className) {
        return {};
    }
    std::vector<HWND> result = detail::windows_of_class(className);
    for (HWND remote : detail::remote_windows_of_class(className)) {
        result.push_back(remote);
    }
    return result;
}

void PostQuitMessage(int exitCode) {
    detail::post_to_ui([exitCode] { QCoreApplication::exit(exitCode); });
}

}  // namespace UiLib
