#include "parlo_database/pinyin.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using parlo::database::pinyinReading;
using parlo::database::toPinyin;

struct Spelled {
    std::string spelling;
    std::string initials;
};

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

TEST(PinyinTest, ReadingsKeepTheirOrder) {
    int count = 0;
    EXPECT_STREQ(pinyinReading(U'单', 0, count), "shan");
    EXPECT_STREQ(pinyinReading(U'单', 1, count), "dan");
    EXPECT_STREQ(pinyinReading(U'单', 2, count), "chan");
    EXPECT_EQ(count, 3);
    EXPECT_STREQ(pinyinReading(U'女', 2, count), "nv");
    EXPECT_EQ(count, 1);
}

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
    for (int i = 0; i < 127; ++i) firstPass += "shan";
    Spelled result = spell(name.c_str());
    EXPECT_EQ(result.spelling, firstPass);  // 508 bytes: another "shan" would pass 511
    EXPECT_EQ(result.initials, std::string(127, 's'));
    // A buffer too small for the first syllable stays empty.
    EXPECT_EQ(spell("张", 4, 1).spelling, "");
    EXPECT_EQ(spell("张", 4, 1).initials, "");
}

}  // namespace
