#pragma once

#include "uilib/export.h"
#include "uilib/types.h"

// A picture drawn under a window's controls, fed from any thread: the conference engine's video
// renderer composes its pictures off the UI thread and hands the result to its window here.
namespace UiLib {

// The window's client size now (the last size it took on the UI thread). Any thread; false for
// a handle that names no live window or a null out.
UILIB_API bool GetClientSize(HWND hWnd, SIZE* size);

// Copies a picture of 32-bit pixels (B, G, R, X in memory; rows `stride` bytes apart) and shows
// it from the window's top-left corner under its controls, from the next paint on (requested
// here). Any thread; false for a window that is gone or a picture without pixels.
UILIB_API bool PresentVideoLayer(HWND hWnd, const void* pixels, int width, int height, int stride);

}  // namespace UiLib
