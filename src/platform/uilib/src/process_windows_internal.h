#pragma once

#include <string>
#include <vector>

#include "uilib/types.h"

// The toolkit's side of the windows of other processes.
namespace UiLib::detail {

// Closes the window's endpoint, when it has one (the window is going).
void withdraw_window(HWND hWnd);
// Other processes' addressable windows of a class (every class for an empty name).
std::vector<HWND> remote_windows_of_class(const std::wstring& className);
// WM_COPYDATA to another process's window; 0 when it did not answer.
LRESULT send_remote_copydata(HWND hWnd, WPARAM wParam, LPARAM lParam);

}  // namespace UiLib::detail
