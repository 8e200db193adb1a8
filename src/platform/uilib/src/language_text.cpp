/*
 * Fills in language placeholders in one pass from left to right, looking each key up through
 * CLanguageUI and carrying over whatever can't be resolved.
 */
#include "language_text.h"

#include <string>
#include <string_view>

#include "uilib/language.h"

namespace UiLib::detail {

namespace {
constexpr std::wstring_view kOpen = L"<langid::";
}  // namespace

bool has_language_placeholder(const CDuiString& text) {
    return text.str().find(kOpen) != std::wstring::npos;
}

CDuiString resolve_language(const CDuiString& text, const CDuiString& group) {
    const std::wstring& source = text.str();
    if (group.IsEmpty() || source.find(kOpen) == std::wstring::npos) {
        return text;
    }
    std::wstring out;
    size_t pos = 0;
    for (size_t start; (start = source.find(kOpen, pos)) != std::wstring::npos;) {
        const size_t keyStart = start + kOpen.size();
        const size_t end = source.find(L'>', keyStart);
        // Without a closing ">" the rest of the text, placeholder opening included, is left to the
        // final append.
        if (end == std::wstring::npos) {
            break;
        }
        const CDuiString found =
            CLanguageUI::GetString(group.GetData(), source.substr(keyStart, end - keyStart).c_str());
        out.append(source, pos, start - pos);
        out += found.IsEmpty() ? source.substr(start, end + 1 - start) : found.str();
        // The search resumes behind the ">", so a placeholder inside a looked-up text is not
        // resolved in turn.
        pos = end + 1;
    }
    out.append(source, pos, std::wstring::npos);
    return CDuiString(std::move(out));
}

}  // namespace UiLib::detail
