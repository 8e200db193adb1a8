#pragma once

#include <string>
#include <vector>

#include "uilib/window.h"

// The live windows of the process by handle. Handles are numbered upwards and never reused.
namespace UiLib::detail {

HWND register_window(CWindowWnd* window, const std::wstring& className, const std::wstring& title);
void unregister_window(HWND hWnd);
CWindowWnd* find_window(HWND hWnd);
// Handles oldest first; an empty class name matches every window.
std::vector<HWND> windows_of_class(const std::wstring& className);
std::wstring window_title(HWND hWnd);

}  // namespace UiLib::detail
