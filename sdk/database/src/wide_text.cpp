/*
 * Turns SQLite's UTF-16 bytes into wide text, one element per code point.
 */
#include "wide_text.h"

#include <cstring>

namespace parlo::sqlite::detail {

using common::utf16::isHighSurrogate;
using common::utf16::isLowSurrogate;

std::wstring fromUtf16(const void* text, std::size_t bytes) {
    // An odd last byte is dropped; copying avoids relying on the alignment of text.
    std::u16string units(bytes / 2, u'\0');
    if (!units.empty()) std::memcpy(units.data(), text, units.size() * 2);
    std::wstring out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (isHighSurrogate(c) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            // Takes both units: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            c = common::utf16::replacementCharacter;
        }
        out += static_cast<wchar_t>(c);
    }
    return out;
}

}  // namespace parlo::sqlite::detail
