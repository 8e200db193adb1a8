#pragma once

#include <string>

namespace UiLib {
class IVirtualWindow;
}

namespace qel::kx {
class istr;
}

namespace ferlo {

// The looks of the pages' fields and their validity icons.
inline constexpr const wchar_t* field_ok_icon = L"file='homeview\\icon\\ok.png'";
inline constexpr const wchar_t* field_err_icon = L"file='homeview\\icon\\err.png'";
inline constexpr const wchar_t* field_normal_look = L"file='public\\edit\\edit_normal.png' corner='2,2,2,2'";
inline constexpr const wchar_t* field_error_look = L"file='public\\edit\\edit_error.png' corner='2,2,2,2'";

// The character filter of the code fields (an OnEvent delegate): a typed character outside 0-9,
// A-Z and a-z is refused; every other event passes.
bool filter_code_char(void* event);

// A toast of two seconds in the window that shows the page.
void show_page_toast(UiLib::IVirtualWindow* page, const std::wstring& text);

// A text of the login window's language section "dlg_login".
std::wstring login_text(const wchar_t* key);
// `text` without blanks (space, tab, line ends, ideographic space) at either end.
std::wstring trim_blanks(const std::wstring& text);

}  // namespace ferlo
