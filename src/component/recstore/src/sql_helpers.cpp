#include "recstore/sql_helpers.h"

#include "framework/text.h"
#include "interface/data_interface.h"
#include "recstore/databases.h"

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

int32_t next_table_id(const wchar_t* table) {
    isqlite3_db* const user = recstore::databases().user;
    if (!user || !table) return 100;
    std::wstring sql;
    const int64_t largest =
        user->execScalar(kx::format_wstring(sql, L"select max(ID) as MID from %ls", table).c_str());
    return largest <= 0 ? 100 : static_cast<int32_t>(largest + 1);
}

void assign_utf8(const char* text, qel::kx::istr* target) {
    if (target) target->assign(kx::utility::utf8_to_wide(text ? text : "").c_str());
}

}  // namespace qel::data
