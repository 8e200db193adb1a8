#pragma once

#include <cstddef>

namespace statebank {

// One Mandarin syllable (upper-case ASCII without tone, "V" for u-umlaut, "E^" for
// e-circumflex) and every character of U+4E00..U+9FA4 read with it. A character stands in one
// row only; characters without a reading in the data stand in none.
struct pinyin_syllable_row {
    const wchar_t* syllable;
    const wchar_t* characters;
};

inline constexpr std::size_t pinyin_syllable_count = 417;

// In alphabetical order of the syllable, except that "E^" stands between "E" and "EI".
// Generated from Unihan by tools/pinyin_table/make_pinyin_tables.py --syllable-table.
extern const pinyin_syllable_row pinyin_syllable_table[pinyin_syllable_count];

}  // namespace statebank
