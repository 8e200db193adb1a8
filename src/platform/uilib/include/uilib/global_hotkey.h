#pragma once

#include "uilib/export.h"
#include "uilib/types.h"

// Keys that reach a window wherever the focus is, as key grabs on the X11 root window (with and
// without Num Lock and Caps Lock). A key pressed sends WM_HOTKEY to the window: wParam = the id,
// lParam = MAKELPARAM(modifiers, virtual key). Without an X11 display (no DISPLAY, or the toolkit
// runs offscreen or on Wayland) every registration is refused.
namespace UiLib {

inline constexpr UINT MOD_ALT = 1;
inline constexpr UINT MOD_CONTROL = 2;
inline constexpr UINT MOD_SHIFT = 4;
inline constexpr UINT MOD_WIN = 8;

// False when the key has no X11 key, the id is taken for the window, this process holds the
// combination already, or another X client grabbed it.
UILIB_API bool RegisterHotKey(HWND hWnd, int id, UINT modifiers, UINT virtualKey);
// False when the window has no hot key of that id.
UILIB_API bool UnregisterHotKey(HWND hWnd, int id);

}  // namespace UiLib
