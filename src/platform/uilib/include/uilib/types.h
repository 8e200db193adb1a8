#pragma once

#include <cstdint>

// The plain types the windows and controls are written in: pointer-sized message parameters,
// wide text pointers and integer rectangles in client pixels.
namespace UiLib {

using UINT = unsigned int;
using DWORD = uint32_t;
using UINT_PTR = uintptr_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using TCHAR = wchar_t;
using LPCTSTR = const wchar_t*;
using HINSTANCE = void*;

// A window handle: an opaque number that stays invalid once its window is gone, so a message
// posted to a closed window is dropped instead of reaching freed memory.
struct HWND__;
using HWND = HWND__*;

struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const RECT&) const = default;
};

struct POINT {
    int x = 0;
    int y = 0;
    bool operator==(const POINT&) const = default;
};

struct SIZE {
    int cx = 0;
    int cy = 0;
    bool operator==(const SIZE&) const = default;
};

// Window messages the toolkit delivers to CWindowWnd::HandleMessage (Windows numbering, so that
// ids written as numbers keep their meaning). Windows define their own from WM_USER up.
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;
inline constexpr WPARAM SC_CLOSE = 0xF060;

// Window styles of CWindowWnd::Create. WS_VISIBLE shows the window once created, WS_EX_TOPMOST
// keeps it above others, WS_EX_TOOLWINDOW keeps it out of the task bar; the other bits are
// accepted for the callers' sake (the skin draws caption and border).
inline constexpr DWORD WS_POPUP = 0x80000000u;
inline constexpr DWORD WS_VISIBLE = 0x10000000u;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000u;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000u;
inline constexpr DWORD WS_CAPTION = 0x00C00000u;
inline constexpr DWORD WS_SYSMENU = 0x00080000u;
inline constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000u;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008u;
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080u;
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// Close codes a modal window returns by default.
inline constexpr UINT IDOK = 1;
inline constexpr UINT IDCANCEL = 2;

}  // namespace UiLib
