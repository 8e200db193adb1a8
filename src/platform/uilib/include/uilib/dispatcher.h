#pragma once

#include <functional>
#include <thread>

#include "uilib/export.h"
#include "uilib/types.h"

namespace UiLib {

// Runs work on the UI thread (the thread that created the application object). The UI thread
// exists once CPaintManagerUI::SetInstance ran, or is made on first need by the process's main
// thread.
class UILIB_API Dispatcher {
public:
    // The message form: PostMessage/SendMessage(s_hWnd, WM_DISPTACH_INVOKE_MSG, record, fn) runs
    // fn(record) on the UI thread, where fn is an InvokeFn passed as the LPARAM.
    using InvokeFn = void (*)(WPARAM record);
    static const HWND s_hWnd;
    static constexpr UINT WM_DISPTACH_INVOKE_MSG = WM_USER + 0x0F01;

    static std::thread::id GetMainThreadId();
    static bool IsMainThread();

    // Runs `work` on the UI thread and waits for it (runs it at once on the UI thread).
    // False when it could not run (no UI thread, or the UI thread ended first).
    static bool Invoke(std::function<void()> work);
    // Queues `work` for the UI thread and returns at once.
    static bool Post(std::function<void()> work);
    // Calls `done` until it returns true. On the UI thread, queued hand-offs and other UI work run
    // between the calls, so a thread that waits for the UI thread meanwhile is served; `done` itself
    // should wait a short slice.
    static void ServeUntil(const std::function<bool()>& done);
};

}  // namespace UiLib
