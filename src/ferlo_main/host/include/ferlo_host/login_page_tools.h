#pragma once

#include <string>

namespace UiLib {
class IVirtualWindow;
}

namespace ferlo {

// The character filter of the code fields (an OnEvent delegate): a typed character outside 0-9,
// A-Z and a-z is refused; every other event passes.
bool filter_code_char(void* event);

// A toast of two seconds in the window that shows the page.
void show_page_toast(UiLib::IVirtualWindow* page, const std::wstring& text);

}  // namespace ferlo
