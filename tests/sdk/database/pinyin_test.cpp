/*
 * Checks the conversion of UTF-8 text to pinyin without tones, both for whole texts and for single
 * characters. toPinyin fills two buffers of the caller, one with full syllables and one with their
 * first letters. It spells the text once per pass, with a space between passes, and there are as
 * many passes as the character with the most readings needs. pinyinReading gives one character's
 * reading for a pass and reports how many readings there are.
 */
#include "parlo_database/pinyin.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace {

using parlo::database::pinyinReading;
using parlo::database::toPinyin;

struct Spelled {
    std::string spelling;
    std::string initials;
};

// The buffers start full of 'X', so a terminator that toPinyin failed to write would show up as
// trailing X's. The default sizes leave room for 511 and 127 characters before the terminator.
Spelled spell(const char* text, std::size_t spellingSize = 512, std::size_t initialsSize = 128) {
    std::string spelling(spellingSize, 'X');
    std::string initials(initialsSize, 'X');
    toPinyin(text, spelling.data(), spelling.size(), initials.data(), initials.size());
    return {spelling.c_str(), initials.c_str()};
}

struct PinyinCase {
    const char* name;
    const char* text;
    const char* spelling;
    const char* initials;
};

void PrintTo(const PinyinCase& c, std::ostream* out) {
    *out << c.name;
}

class ToPinyinTest : public ::testing::TestWithParam<PinyinCase> {};

TEST_P(ToPinyinTest, SpellsEveryPass) {
    Spelled result = spell(GetParam().text);
    EXPECT_EQ(result.spelling, GetParam().spelling);
    EXPECT_EQ(result.initials, GetParam().initials);
}

// In "单三" the first character has three readings and the second has one, so "san" is repeated in
// all three passes. Letters and digits stay in place, but the space, comma and dot are dropped
// like other symbols. Broken UTF-8 is skipped without losing the whole characters around it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToPinyinTest,
    ::testing::Values(PinyinCase{"OneReading", "张三", "zhangsan", "zs"},
                      PinyinCase{"TwoReadings", "长三", "zhangsan changsan", "zs cs"},
                      PinyinCase{"ThreeReadings", "单三", "shansan dansan chansan", "ss ds cs"},
                      PinyinCase{"AsciiKeptInPlace", "Li张3三x", "Lizhang3sanx", "Liz3sx"},
                      PinyinCase{"AsciiInEveryPass", "A长", "Azhang Achang", "Az Ac"},
                      PinyinCase{"OthersDropped", "é ,.\U0001F600カ\u9FA6\u3002", "", ""},
                      PinyinCase{"Empty", "", "", ""},
                      PinyinCase{"CutSequenceAtEnd", "张\xE5\xBC", "zhang", "z"},
                      PinyinCase{"StrayBytes", "\x80\xBF张", "zhang", "z"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReadingCase {
    char32_t character;
    const char* readings;  // every reading in order, separated by spaces
};

void PrintTo(const ReadingCase& c, std::ostream* out) {
    *out << "U+" << std::hex << static_cast<unsigned>(c.character);
}

// All readings of a character, as the passes give them.
std::string readingsOf(char32_t character) {
    // The call for pass 0 also sets count, which the loop needs as its bound; a count of 0 would
    // end it at once with an empty result.
    int count = 0;
    std::string readings = pinyinReading(character, 0, count);
    for (int pass = 1; pass < count; ++pass)
        readings += std::string(" ") + pinyinReading(character, pass, count);
    return readings;
}

class ReadingTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(ReadingTest, ReadingsInTheirOrder) {
    EXPECT_EQ(readingsOf(GetParam().character), GetParam().readings);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingTest,
    ::testing::Values(
        // Common surnames read as everyone reads them, with no rare readings.
        ReadingCase{U'王', "wang"}, ReadingCase{U'吴', "wu"}, ReadingCase{U'朱', "zhu"},
        ReadingCase{U'平', "ping"}, ReadingCase{U'李', "li"}, ReadingCase{U'陈', "chen"},
        // Readings whose order the product fixes.
        ReadingCase{U'长', "zhang chang"}, ReadingCase{U'行', "heng hang"}, ReadingCase{U'重', "zhong chong"},
        ReadingCase{U'乐', "yue le"}, ReadingCase{U'单', "shan dan chan"}, ReadingCase{U'的', "di de"},
        ReadingCase{U'了', "liao le"}, ReadingCase{U'和', "hu he"}, ReadingCase{U'曾', "zeng ceng"},
        ReadingCase{U'绿', "lv lu"}, ReadingCase{U'女', "nv"}, ReadingCase{U'张', "zhang"},
        // No Mandarin reading in the syllable table (hm), none at all (a unit character).
        ReadingCase{U'\u5677', "xin"}, ReadingCase{U'\u5159', "shi"}),
    [](const auto& info) { return "U" + std::to_string(static_cast<unsigned>(info.param.character)); });

// The three totals add up to 20902, the size of the range 0x4E00 to 0x9FA5, so a reading added to
// or removed from the table shows up here even if no case names its character.
TEST(PinyinTest, CharactersPerNumberOfReadings) {
    int perCount[4] = {0, 0, 0, 0};
    for (char32_t c = 0x4E00; c <= 0x9FA5; ++c) {
        int count = 0;
        pinyinReading(c, 0, count);
        // Has to stop the test before the next line, because count is used as an index into four
        // elements.
        ASSERT_TRUE(count >= 1 && count <= 3) << std::hex << static_cast<unsigned>(c);
        ++perCount[count];
    }
    EXPECT_EQ(perCount[1], 20154);
    EXPECT_EQ(perCount[2], 710);
    EXPECT_EQ(perCount[3], 38);
}

// This is what lets a character with one reading stand beside one with three: in later passes it
// repeats its last reading. The count stays the number of readings, whatever pass is asked for.
TEST(PinyinTest, PassesBeyondTheReadingsGiveTheLast) {
    int count = 0;
    EXPECT_STREQ(pinyinReading(U'女', 2, count), "nv");
    EXPECT_EQ(count, 1);
}

// Covers the neighbours on both sides of the table, values far beyond it, and negative passes for
// a character that is in it.
TEST(PinyinTest, OutsideTheTableIsEmpty) {
    const std::pair<char32_t, int> outside[] = {{0x4DFF, 0},     {0x9FA6, 0}, {0, 0},           {0x10FFFF, 0},
                                                {0xFFFFFFFF, 0}, {U'单', -1}, {U'单', -1000000}};
    for (const auto& [character, pass] : outside) {
        // Starts at a value no lookup gives, so the check for 0 proves that a failed lookup resets
        // it.
        int count = 7;
        EXPECT_STREQ(pinyinReading(character, pass, count), "")
            << std::hex << static_cast<unsigned>(character);
        EXPECT_EQ(count, 0);
    }
}

// Null differs from empty text, which gives two empty strings: here not even a terminator is
// written.
TEST(PinyinTest, NullTextLeavesTheBuffersAlone) {
    char spelling[4] = "abc";
    char initials[4] = "def";
    toPinyin(nullptr, spelling, sizeof spelling, initials, sizeof initials);
    EXPECT_STREQ(spelling, "abc");
    EXPECT_STREQ(initials, "def");
}

TEST(PinyinTest, LongNamesStopAtTheLastWholeSyllable) {
    std::string name;
    for (int i = 0; i < 600; ++i) name += "单";
    std::string firstPass;
    // 127 syllables of 4 letters make 508, and with the terminator 509 of the 512 bytes. The
    // initials fill their 128 bytes exactly, and no space or second pass follows.
    for (int i = 0; i < 127; ++i) firstPass += "shan";
    Spelled result = spell(name.c_str());
    EXPECT_EQ(result.spelling, firstPass);  // 508 bytes: another "shan" would pass 511
    EXPECT_EQ(result.initials, std::string(127, 's'));
    // A buffer too small for the first syllable stays empty.
    EXPECT_EQ(spell("张", 4, 1).spelling, "");
    // One byte holds just the terminator, so not even the "z" fits.
    EXPECT_EQ(spell("张", 4, 1).initials, "");
}

}  // namespace
