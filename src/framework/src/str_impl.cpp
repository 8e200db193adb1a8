#include "interface/istr.h"

namespace qel::kx {

bool str_impl::query_interface(void**, const wchar_t*) {
    return false;
}

const wchar_t* str_impl::name() {
    return interface_name;
}

const wchar_t* str_impl::c_str() {
    return text_.c_str();
}

int32_t str_impl::length() {
    return static_cast<int32_t>(text_.size());
}

void str_impl::assign_string(const std::wstring& text) {
    if (!text.empty()) text_ = text;
}

void str_impl::assign(const wchar_t* text) {
    if (text) text_ = text;
}

void str_impl::replace_all(const wchar_t* search, const wchar_t* replacement) {
    if (!search || !*search) return;
    const std::wstring_view needle(search);
    const std::wstring_view with(replacement ? replacement : L"");
    for (size_t at = text_.find(needle); at != std::wstring::npos; at = text_.find(needle, at + with.size()))
        text_.replace(at, needle.size(), with);
}

}  // namespace qel::kx
