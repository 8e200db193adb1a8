#pragma once

#include <QString>
#include <string>

namespace UiLib::RichUI {

// `text` in UTF-16 units, as `QString::fromStdWString` gives it. A text of the Basic Multilingual
// Plane alone (no surrogate value, byte order mark or noncharacter U+FFFE/U+FFFF) is copied unit
// for unit: the general conversion goes through a decoder, several times dearer per unit, and
// message texts are converted for every bubble built and every piece shaped.
inline bool copied_unit_for_unit(wchar_t unit) {
    static_assert(sizeof(wchar_t) == 4, "wide text is UTF-32");
    const auto c = static_cast<char32_t>(unit);
    return c < 0xD800 || (c >= 0xE000 && c < 0xFFFE && c != 0xFEFF);
}

inline QString wide_units(const std::wstring& text) {
    if (text.empty()) return QString::fromStdWString(text);
    QString units(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(units.data());
    for (const wchar_t unit : text) {
        if (!copied_unit_for_unit(unit)) return QString::fromStdWString(text);
        *out++ = static_cast<char16_t>(unit);
    }
    return units;
}

// Whether `units` is what `wide_units(text)` gives, compared in place for a text of the Basic
// Multilingual Plane alone (a shape checks its text at every paint).
inline bool same_units(const QString& units, const std::wstring& text) {
    const char16_t* unit = reinterpret_cast<const char16_t*>(units.constData());
    bool same = units.size() == static_cast<qsizetype>(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (!copied_unit_for_unit(text[i])) return units == QString::fromStdWString(text);
        same = same && unit[i] == static_cast<char16_t>(text[i]);
    }
    return same;
}

}  // namespace UiLib::RichUI
