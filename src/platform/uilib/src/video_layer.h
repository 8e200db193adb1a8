#pragma once

#include "uilib/types.h"

class QPainter;

// The video layers of live windows, by handle (uilib/video_layer.h).
namespace UiLib::detail {

// The window took this client size (UI thread); starts tracking the window.
void video_layer_resized(HWND hWnd, int width, int height);
// The window is gone: its layer and size are forgotten.
void video_layer_forget(HWND hWnd);
void paint_video_layer(HWND hWnd, QPainter& painter);

}  // namespace UiLib::detail
