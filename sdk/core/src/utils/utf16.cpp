#include "parlo_core/utf16.h"

namespace parlo::common::utf16 {

std::u16string toUtf16(std::wstring_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (const wchar_t unit : text) {
        char32_t c = static_cast<char32_t>(unit);
        if (c > 0x10FFFF || isHighSurrogate(c) || isLowSurrogate(c)) c = replacementCharacter;
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::u16string toUtf16(const wchar_t* text) {
    return text ? toUtf16(std::wstring_view(text)) : std::u16string();
}

}  // namespace parlo::common::utf16
