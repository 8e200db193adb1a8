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
// The window moved: lParam the client area's top-left corner in screen pixels (x low, y high).
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
// The window became the active window (wParam WA_ACTIVE) or another one did (WA_INACTIVE).
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr WPARAM WA_INACTIVE = 0;
inline constexpr WPARAM WA_ACTIVE = 1;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
// Input: keys carry the VK_ code as wParam; WM_CHAR one character; mouse messages the MK_ state
// as wParam and the client point as lParam (x low, y high, 16 bits each, signed); WM_MOUSEWHEEL
// the state in the low and the delta (120 a notch, up positive) in the high 16 bits of wParam.
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;
// Before a left press reaches the controls the window is asked what lies under the point
// (lParam: screen pixels); an answer of HTCAPTION moves the window with the pointer instead.
// WM_NCLBUTTONDOWN with wParam HTCAPTION, sent to a window while the left button is down, does
// the same.
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
// A skin's "caption" strip (Window attribute: left and right insets from the client's sides, top
// and bottom rows from its top) is its caption: a left double click there, off the buttons, comes
// to the window as WM_NCLBUTTONDBLCLK with wParam HTCAPTION and the screen point in lParam, in
// place of WM_LBUTTONDBLCLK.
inline constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr LRESULT HTCLIENT = 1;
inline constexpr LRESULT HTCAPTION = 2;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;
inline constexpr WPARAM SC_CLOSE = 0xF060;

// Key and button state of input messages (and TEventUI::wKeyState).
inline constexpr UINT MK_LBUTTON = 0x0001;
inline constexpr UINT MK_RBUTTON = 0x0002;
inline constexpr UINT MK_SHIFT = 0x0004;
inline constexpr UINT MK_CONTROL = 0x0008;
inline constexpr UINT MK_MBUTTON = 0x0010;
inline constexpr UINT MK_ALT = 0x0020;

inline constexpr WPARAM MAKEWPARAM(UINT low, UINT high) {
    return static_cast<WPARAM>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
inline constexpr LPARAM MAKELPARAM(int low, int high) {
    return static_cast<LPARAM>(static_cast<uint32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}
inline constexpr int GET_X_LPARAM(LPARAM lParam) {
    return static_cast<int16_t>(lParam & 0xFFFF);
}
inline constexpr int GET_Y_LPARAM(LPARAM lParam) {
    return static_cast<int16_t>((lParam >> 16) & 0xFFFF);
}
inline constexpr int GET_WHEEL_DELTA_WPARAM(WPARAM wParam) {
    return static_cast<int16_t>((wParam >> 16) & 0xFFFF);
}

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
