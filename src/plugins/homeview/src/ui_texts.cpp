/*
 * Fetches interface texts by group and key, and fills a value into them.
 */
#include "homeview/ui_texts.h"

#include <uilib/language.h>

namespace qel::homeview {

std::wstring language_text(const wchar_t* group, const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(group, key).str();
}

std::wstring fill_format(std::wstring format, const std::wstring& argument) {
    // Replaces the first "%s" alone; a format without one is returned unchanged.
    const std::size_t at = format.find(L"%s");
    if (at != std::wstring::npos) format.replace(at, 2, argument);
    return format;
}

}  // namespace qel::homeview
