#pragma once

#include <functional>
#include <string>

#include "uilib/types.h"

namespace UiLib {
class CWindowWnd;
}  // namespace UiLib

// What the chat window asks of the window system beyond the toolkit: activation, maximised and
// minimised states, the taskbar alert, the title and the icon. Over the window's Qt widget.
namespace qel::talkpane::window_platform {

// The toolkit sends no activation message: the chat window gets WM_ACTIVATE (wParam WA_ACTIVE or
// WA_INACTIVE) from the watcher installed by watch_activation.
inline constexpr UiLib::UINT WM_ACTIVATE = 0x0006;
inline constexpr UiLib::WPARAM WA_INACTIVE = 0;
inline constexpr UiLib::WPARAM WA_ACTIVE = 1;
inline constexpr wchar_t VK_F4 = 0x73;

void watch_activation(UiLib::CWindowWnd& window);
bool is_active(const UiLib::CWindowWnd& window);
bool is_maximized(const UiLib::CWindowWnd& window);
bool is_minimized(const UiLib::CWindowWnd& window);
void minimize(UiLib::CWindowWnd& window);
void restore(UiLib::CWindowWnd& window);
void maximize(UiLib::CWindowWnd& window);
void bring_to_front(UiLib::CWindowWnd& window);
// The taskbar entry asks for attention until the window is activated.
void alert(UiLib::CWindowWnd& window);
// Alerts raised so far in this process (tests read it: the window system shows nothing offscreen).
int alerts_raised();
void set_title(UiLib::CWindowWnd& window, const std::wstring& title);
std::wstring title(const UiLib::CWindowWnd& window);
// The picture scaled to 32 x 32 (smooth) as the window icon; false when it cannot be read.
bool set_icon(UiLib::CWindowWnd& window, const std::wstring& path);
// The window's minimum width (logical pixels).
int min_width(const UiLib::CWindowWnd& window);
void set_min_width(UiLib::CWindowWnd& window, int width);
// The Alt key is held (for Alt+F4, which the toolkit reports as F4 with the Alt state).
bool alt_held();

}  // namespace qel::talkpane::window_platform
