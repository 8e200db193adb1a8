#pragma once

#include <string>
#include <string_view>

namespace parlo::common::utf16 {

// U+FFFD: what stands in for a value that has no UTF-16 form.
inline constexpr char32_t replacementCharacter = 0xFFFD;

constexpr bool isHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool isLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Wide text is UTF-32 here; interfaces and hashes defined over UTF-16 get it converted at their
// boundary. Unpaired surrogates and values outside Unicode become U+FFFD.
std::u16string toUtf16(std::wstring_view text);
// Up to the terminating NUL; null gives an empty text.
std::u16string toUtf16(const wchar_t* text);

}  // namespace parlo::common::utf16
