#include "framework/text.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

#include "framework/friendly_time.h"
#include "test_helpers.h"
#include "winport/clock.h"

namespace {

using namespace qel::kx::utility;

TEST(TextConversion, RoundTripsAndByteOrderMark) {
    const std::wstring samples[] = {L"", L"plain", L"\u4E2D\u6587 \u00E9", L"\U0001F600 emoji"};
    for (const auto& sample : samples) {
        EXPECT_EQ(utf8_to_wide(wide_to_utf8(sample)), sample);
        EXPECT_EQ(utf16_to_wide(wide_to_utf16(sample)), sample);
        EXPECT_EQ(ansi_to_wide(wide_to_ansi(sample.c_str()).c_str()), sample);
    }
    EXPECT_EQ(wide_to_utf8(L"\u4E2D"), "\xE4\xB8\xAD");
    EXPECT_EQ(utf8_to_wide("\xEF\xBB\xBF"
                           "abc"),
              L"abc");
    EXPECT_EQ(utf8_to_wide("a\xEF\xBB\xBF"), L"a\uFEFF");  // only a leading mark is dropped
    EXPECT_EQ(utf8_to_wide(static_cast<const char*>(nullptr)), L"");
    EXPECT_EQ(wide_to_utf8(static_cast<const wchar_t*>(nullptr)), "");
    EXPECT_EQ(wide_to_utf16(L"\U0001F600"), u"\U0001F600");
}

TEST(TextConversion, IllFormedInputIsReplacedNotRejected) {
    struct Case {
        std::string utf8;
        std::wstring wide;
    };
    const Case cases[] = {
        {"a\xFF"
         "b",
         L"a\uFFFD"
         L"b"},                         // invalid lead byte
        {"\xE4\xB8", L"\uFFFD\uFFFD"},  // truncated sequence
        {"\xC0\xAF", L"\uFFFD\uFFFD"},  // overlong form
        {"\xED\xA0\x80", L"\uFFFD"},    // encoded surrogate
        {"\xE4"
         "a",
         L"\uFFFD"
         L"a"},  // lead byte without continuation
    };
    for (const auto& c : cases) EXPECT_EQ(utf8_to_wide(c.utf8), c.wide) << c.utf8.size();

    const std::wstring bad_wide = {L'x', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000)};
    EXPECT_EQ(wide_to_utf8(bad_wide), "x\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(utf16_to_wide(std::u16string{u'a', static_cast<char16_t>(0xDC00)}), L"a\uFFFD");
}

TEST(Base64, Rfc4648Vectors) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xFF\xFE\x00", 3), "//4A"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(base64_encode(input), expected) << input;
    EXPECT_EQ(base64_encode(nullptr, 3), "");
    EXPECT_EQ(base64_encode(std::string(20481, 'a')).size(), 27308u);
}

TEST(FormatWide, GrowsWithoutLimitAndStopsOnEncodingErrors) {
    const std::wstring long_text(100000, L'y');
    EXPECT_EQ(format_wide(L"%ls!", long_text.c_str()), long_text + L"!");
    EXPECT_EQ(format_wide(L"%d-%lld", 5, -7LL), L"5--7");
    EXPECT_FALSE(format_wide(L"%s", "\xFF\xFE").has_value());
    EXPECT_FALSE(format_wide(L"abc%").has_value());
    EXPECT_FALSE(format_wide(nullptr).has_value());
}

TEST(LineEnds, EachCrLfBecomesLfAndLoneCrsStay) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"a\r\nb\r\n", "a\nb\n"}, {"\r\r\n\n", "\r\n\n"}, {"a\rb\r", "a\rb\r"}, {"\r\n", "\n"},
    };
    for (const auto& [text, wanted] : cases) EXPECT_EQ(with_lf_line_ends(text), wanted) << text;
}

TEST(UrlEncode, LettersAndDigitsStaySpaceIsPlusTheRestIsHex) {
    EXPECT_EQ(url_encode("a Z9&\xE4"), "a+Z9%26%E4");
    EXPECT_EQ(url_encode(std::string("\t\n\r\v\f\x01", 6)), "%09%0A%0D%0B%0C%01");
    EXPECT_EQ(url_encode(""), "");
}

// Friendly time in a fixed zone with the clock set to a chosen local moment.
class FriendlyTime : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("TZ")) saved_tz_ = old;
        setenv("TZ", "CST-8", 1);
        tzset();
    }
    void TearDown() override {
        if (saved_tz_.empty()) {
            unsetenv("TZ");
        } else {
            setenv("TZ", saved_tz_.c_str(), 1);
        }
        tzset();
    }

    static int64_t local(int year, int month, int day, int hour, int minute) {
        return static_cast<int64_t>(local_epoch(year, month, day, hour, minute));
    }

    std::wstring at(int64_t now, int64_t time) {
        winport::ManualClock clock(std::chrono::system_clock::from_time_t(static_cast<std::time_t>(now)));
        winport::ScopedClock installed(clock);
        return format_friendly_time(time, [](const wchar_t* group, const wchar_t* key) {
            return std::wstring(group) == L"common" ? std::wstring(L"<") + key + L">" : std::wstring();
        });
    }

    std::string saved_tz_;
};

TEST_F(FriendlyTime, ClockDayNamesAndDatedForms) {
    struct Case {
        int64_t now;
        int64_t time;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {local(2026, 12, 31, 10, 0), local(2026, 12, 31, 8, 5), L"08:05"},
        {local(2026, 12, 31, 10, 0), local(2026, 12, 31, 11, 7), L"11:07"},  // later: the clock time
        {local(2027, 1, 1, 9, 0), local(2026, 12, 31, 23, 0), L"<yesterday>"},
        {local(2027, 1, 1, 9, 0), local(2026, 12, 30, 23, 0), L"<before_yesterday>"},
        {local(2027, 1, 1, 9, 0), local(2026, 12, 29, 23, 0), L"26-12-29"},
        {local(2026, 3, 10, 0, 30), local(2026, 3, 9, 23, 59), L"<yesterday>"},
        {local(2026, 3, 10, 0, 30), local(2026, 3, 8, 1, 0), L"<before_yesterday>"},
        {local(2026, 3, 10, 0, 30), local(2026, 3, 1, 1, 0), L"3-1"},
        {local(2026, 3, 10, 0, 30), local(2025, 6, 5, 1, 0), L"25-6-5"},
        {local(2026, 3, 10, 0, 30), local(2008, 11, 20, 1, 0), L"08-11-20"},
    };
    for (const auto& c : cases) EXPECT_EQ(at(c.now, c.time), c.expected) << c.time;
}

TEST_F(FriendlyTime, TheZoneDecidesTheDayAndAMissingLanguageStringIsEmpty) {
    // 20:00 UTC on 9 March is 04:00 on 10 March eight hours east.
    const int64_t time = local(2026, 3, 10, 4, 0);
    const int64_t now = local(2026, 3, 10, 10, 0);
    EXPECT_EQ(at(now, time), L"04:00");
    setenv("TZ", "UTC0", 1);
    tzset();
    EXPECT_EQ(at(now, time), L"<yesterday>");

    winport::ManualClock clock(std::chrono::system_clock::from_time_t(static_cast<std::time_t>(now)));
    winport::ScopedClock installed(clock);
    EXPECT_EQ(format_friendly_time(time, nullptr), L"");
}

}  // namespace
