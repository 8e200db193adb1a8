#pragma once

#include "uilib/window.h"

namespace UiLib {

// What the rest of the library may do with windows beyond their public interface (UI thread).
struct WindowAccess {
    // Hands one message to the window behind `hWnd` (or the dispatcher's handle).
    static LRESULT deliver(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    // Hands one message to the window itself; every message of the library goes through here, so
    // a window destroyed while a handler of its own runs keeps its object until that returns.
    static LRESULT handle(CWindowWnd& window, UINT uMsg, WPARAM wParam, LPARAM lParam);
    // Destroys every live window, newest first.
    static void destroy_all();
    static bool set_timer(CWindowWnd& window, UINT_PTR id, UINT elapseMs);
    static bool kill_timer(CWindowWnd& window, UINT_PTR id);
    static bool has_timer(const CWindowWnd& window, UINT_PTR id);
};

}  // namespace UiLib
