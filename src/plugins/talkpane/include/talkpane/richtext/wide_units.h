#pragma once

#include <QString>
#include <string>

namespace UiLib::RichUI {

// `text` in UTF-16 units, as `QString::fromStdWString` gives it. A text of the Basic Multilingual
// Plane alone (no surrogate value, byte order mark or noncharacter U+FFFE/U+FFFF) is copied unit
// for unit: the general conversion goes through a decoder, several times dearer per unit, and
// message texts are converted for every bubble built and every piece shaped.
inline QString wide_units(const std::wstring& text) {
    static_assert(sizeof(wchar_t) == 4, "wide text is UTF-32");
    if (text.empty()) return QString::fromStdWString(text);
    QString units(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(units.data());
    for (const wchar_t unit : text) {
        const auto c = static_cast<char32_t>(unit);
        if (!(c < 0xD800 || (c >= 0xE000 && c < 0xFFFE && c != 0xFEFF))) return QString::fromStdWString(text);
        *out++ = static_cast<char16_t>(c);
    }
    return units;
}

}  // namespace UiLib::RichUI
