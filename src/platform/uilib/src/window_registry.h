#pragma once

#include <string>
#include <vector>

#include "uilib/window.h"

// The live windows of the process by handle. Handles are numbered upwards and never reused; a
// window may also answer to one alias.
namespace UiLib::detail {

HWND register_window(CWindowWnd* window, const std::wstring& className, const std::wstring& title);
void unregister_window(HWND hWnd);
CWindowWnd* find_window(HWND hWnd);
// Handles oldest first; an empty class name matches every window.
std::vector<HWND> windows_of_class(const std::wstring& className);
std::wstring window_title(HWND hWnd);
std::wstring window_class(HWND hWnd);
// Another handle for a live window (the one other processes address it by); it resolves like the
// window's own handle and goes with it. False when the window is gone or the alias is taken.
bool add_alias(HWND hWnd, HWND alias);
void remove_alias(HWND alias);
// The alias of a window, or null.
HWND alias_of(HWND hWnd);

}  // namespace UiLib::detail
