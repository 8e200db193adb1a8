#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "uilib/export.h"
#include "uilib/types.h"

// Windows that other processes of the same user can address. A window made addressable with
// PublishWindow gets a second handle (bit 30 set, unique for the user) under which other processes
// find it (FindWindow, EnumWindows, GetClassName, GetWindowThreadProcessId) and send it
// WM_COPYDATA: the bytes are copied, the window's HandleMessage runs on its UI thread with wParam =
// the sender's handle and lParam = a COPYDATASTRUCT, and the sender's SendMessage returns its result
// once it ran (0 when no answer came within 5 s). Other messages do not cross processes. While the
// UI thread waits for another process, WM_COPYDATA sent to its own windows still runs, so two
// processes may answer each other inside one exchange.
namespace UiLib {

inline constexpr UINT WM_COPYDATA = 0x004A;
inline constexpr UINT WM_HOTKEY = 0x0312;

struct COPYDATASTRUCT {
    UINT_PTR dwData = 0;
    DWORD cbData = 0;
    void* lpData = nullptr;
};

// Makes a live window addressable until it is destroyed; false when the user's runtime folder
// cannot be used. A second call keeps the first handle.
UILIB_API bool PublishWindow(HWND hWnd);
// The handle other processes know the window by: its published handle, else its own.
UILIB_API HWND GetPublishedHandle(HWND hWnd);
// Every top-level window: this process's, oldest first, then the addressable windows of the
// user's other running processes.
UILIB_API std::vector<HWND> EnumWindows();
// The class name copied into `buffer` (cut to `size` - 1 characters); its length, 0 when the
// handle names no window.
UILIB_API int GetClassName(HWND hWnd, TCHAR* buffer, int size);
// The process of the window into `processId` (when not null); 0 when the handle names no window,
// else a non-zero thread number.
UILIB_API DWORD GetWindowThreadProcessId(HWND hWnd, DWORD* processId);
// For a process about to end, once its UI loop has ended: messages from other processes that no
// longer reach a window are answered 0, and it waits until every answer was written to its sender,
// at most `limit` (a window that leaves on a message still answers it). True when none is left.
UILIB_API bool FinishIncomingMessages(std::chrono::milliseconds limit);
// Whether a window of this process is shown (UI thread); false for other processes' windows.
UILIB_API bool IsWindowVisible(HWND hWnd);

}  // namespace UiLib
