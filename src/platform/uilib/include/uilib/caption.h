#pragma once

#include "uilib/types.h"

namespace UiLib {

// The skin draws a window's frame. A skin's "caption" strip (Window attribute: left and right
// insets from the client's sides, top and bottom rows from its top) is its caption: a left
// double click there, off the buttons, comes to the window as WM_NCLBUTTONDBLCLK with wParam
// HTCAPTION and the screen point in lParam, in place of WM_LBUTTONDBLCLK.
inline constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr WPARAM HTCAPTION = 2;

}  // namespace UiLib
