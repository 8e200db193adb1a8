#pragma once

#include "uilib/export.h"
#include "uilib/types.h"

// Position, size and input state of live windows by handle, as the Windows calls of the same
// names give them (UI thread). Each answers false for a handle that names no live window.
namespace UiLib {

// The window's frame in screen pixels.
UILIB_API bool GetWindowRect(HWND hWnd, RECT* rc);
// Moves the window's top-left corner to (x, y) and sizes it to cx x cy (keeps its size when
// either is 0 or below).
UILIB_API bool MoveWindow(HWND hWnd, int x, int y, int cx, int cy);
// A disabled window takes no mouse or key input; it still draws and moves.
UILIB_API bool EnableWindow(HWND hWnd, bool enable);
UILIB_API bool IsWindowEnabled(HWND hWnd);

}  // namespace UiLib
