#include "recstore/sql_helpers.h"

#include "framework/text.h"

namespace qel::data {

std::wstring replace_all(std::wstring& text, const std::wstring& pattern, const std::wstring& replacement) {
    if (pattern.empty()) return text;
    for (std::size_t at = text.find(pattern); at != std::wstring::npos;
         at = text.find(pattern, at + replacement.size())) {
        text.replace(at, pattern.size(), replacement);
    }
    return text;
}

void sql_escape_quotes(std::wstring& text) {
    replace_all(text, L"'", L"''");
}

void sql_escape_like(std::wstring& text) {
    replace_all(text, L"%", L"\\%");
}

std::wstring sql_quoted(const wchar_t* text) {
    std::wstring copy = text ? text : L"";
    sql_escape_quotes(copy);
    return copy;
}

void assign_utf8(const char* text, qel::kx::istr* target) {
    if (target) target->assign(kx::utility::utf8_to_wide(text ? text : "").c_str());
}

}  // namespace qel::data
