#include "ferlo_host/login_page_tools.h"

#include "interface/istr.h"
#include "uilib/language.h"
#include "uilib/notify.h"
#include "uilib/virtual_window.h"
#include "uilib/window_impl_base.h"

namespace ferlo {

bool filter_code_char(void* event) {
    const auto* ev = static_cast<const UiLib::TEventUI*>(event);
    if (!ev || ev->Type != UiLib::UIEVENT_CHAR) return true;
    const wchar_t c = ev->chKey;
    return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

void show_page_toast(UiLib::IVirtualWindow* page, const std::wstring& text) {
    UiLib::WindowImplBase* window = page ? page->GetWindowBase() : nullptr;
    if (!window) return;
    window->ShowToastText(text.c_str(), 2000, 16, 0xFFFFFFFF, 5, UiLib::POINT{181, 10},
                          UiLib::RECT{7, 7, 7, 7});
}

}  // namespace ferlo

namespace ferlo {

std::wstring login_text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"dlg_login", key).GetData();
}

std::wstring trim_blanks(const std::wstring& text) {
    const wchar_t* blanks = L" \t\r\n\x3000";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::wstring::npos) return L"";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace ferlo
