#pragma once

#include "uilib/dui_string.h"
#include "uilib/types.h"

namespace UiLib::detail {

// How long the mouse rests on a control before its tooltip shows (before the timer scale).
inline constexpr UINT kToolTipDelayMs = 400;

// Shows `text` in the tooltip window of `owner` (class "ToolTipWnd") with its top-left at the
// screen point, replacing the one shown; hide_tooltip closes it (nothing when none is shown).
void show_tooltip(HWND owner, const CDuiString& text, POINT screenPt);
void hide_tooltip(HWND owner);

}  // namespace UiLib::detail
