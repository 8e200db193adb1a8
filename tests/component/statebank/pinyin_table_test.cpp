/*
 * Checks the built-in syllable table as data: first the names and their order, then the characters
 * under them, then single readings looked up through row_of. The tests only read the constant
 * table, so they do not depend on each other or on their order.
 */
#include <cwchar>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "statebank/pinyin_syllable_table.h"

namespace {

using statebank::pinyin_syllable_count;
using statebank::pinyin_syllable_table;

// The syllable row that holds `c`, or the empty text.
std::wstring row_of(wchar_t c) {
    // The first row that holds the character wins. wcschr also finds the terminating null, so a
    // null character would match the first row.
    for (const auto& row : pinyin_syllable_table) {
        if (std::wcschr(row.characters, c)) return row.syllable;
    }
    return {};
}

TEST(PinyinSyllableTable, RowsAreTheProductsNamesInItsOrder) {
    ASSERT_EQ(pinyin_syllable_count, 417u);
    EXPECT_STREQ(pinyin_syllable_table[0].syllable, L"A");
    EXPECT_STREQ(pinyin_syllable_table[416].syllable, L"ZUO");
    for (std::size_t i = 1; i < pinyin_syllable_count; ++i) {
        const std::wstring before = pinyin_syllable_table[i - 1].syllable;
        // '^' sorts after the capital letters, so plain order would put "E^" behind "EI". The
        // strict comparison for the other rows also rules out equal neighbours.
        const std::wstring name = pinyin_syllable_table[i].syllable;
        // "E^" is the one name out of plain order: right after "E", right before "EI".
        if (name == L"E^") {
            EXPECT_EQ(before, L"E");
        } else if (before == L"E^") {
            EXPECT_EQ(name, L"EI");
        } else {
            EXPECT_LT(before, name) << "row " << i;
        }
        for (wchar_t c : name) EXPECT_TRUE((c >= L'A' && c <= L'Z') || c == L'^') << "row " << i;
    }
}

TEST(PinyinSyllableTable, EveryCharacterOnceInsideTheBlock) {
    std::set<wchar_t> seen;
    for (const auto& row : pinyin_syllable_table) {
        for (const wchar_t* c = row.characters; *c; ++c) {
            EXPECT_GE(*c, 0x4E00) << row.syllable;
            EXPECT_LE(*c, 0x9FA4) << row.syllable;
            // insert reports false for a character already seen, in this row or an earlier one.
            EXPECT_TRUE(seen.insert(*c).second) << "U+" << std::hex << int(*c) << " twice";
        }
    }
    EXPECT_GT(seen.size(), 20000u);
}

TEST(PinyinSyllableTable, KnownReadings) {
    const struct {
        wchar_t character;
        const wchar_t* syllable;
    } cases[] = {
        {L'阿', L"A"},  {L'佐', L"ZUO"}, {L'作', L"ZUO"},  {L'张', L"ZHANG"}, {L'女', L"NV"},
        {L'绿', L"LV"}, {L'一', L"YI"},  {L'\x9FA5', L""}, {L'\x4DFF', L""},  {L'a', L""},
    };
    // U+4DFF and U+9FA5 lie just outside the range checked above, so like the Latin letter they
    // give the empty text.
    for (const auto& c : cases) EXPECT_EQ(row_of(c.character), c.syllable) << int(c.character);
}

}  // namespace
