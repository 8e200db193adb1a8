/*
 * Covers the general helpers: unique ids, the server-driven clock, time formatting, hex, URLs,
 * type names and UTF-16. The server time is state shared by the whole process, so the clock tests
 * set it back to 0 when they finish. Clock-dependent tests install a ManualClock first, which
 * makes every expected number exact.
 */
#include "parlo/utils.h"

#include <thread>
#include <typeinfo>
#include <unordered_set>

#include "parlo_core/base62.h"
#include "parlo_core/log_capture.h"
#include "parlo_core/utf16.h"
#include "parlo_core/utils.h"
#include "sdk_core_fixtures.h"

using parlo::common::Utils;
using namespace std::chrono_literals;

namespace {

// 18 characters are the prefix "w_" and 16 base62 digits, eight for each half of the GUID.
bool isUniqueIdForm(const std::string& id) {
    if (id.size() != 18 || id.compare(0, 2, "w_") != 0) return false;
    return id.find_first_not_of(parlo::common::base62Alphabet, 2) == std::string::npos;
}

std::array<std::uint8_t, 16> guidOf(std::uint64_t first, std::uint64_t second) {
    std::array<std::uint8_t, 16> guid{};
    // Each half is laid out lowest byte first, so guidOf(1, 62) puts 1 in byte 0 and 62 in byte 8.
    for (int i = 0; i < 8; ++i) {
        guid[i] = static_cast<std::uint8_t>(first >> (8 * i));
        guid[8 + i] = static_cast<std::uint8_t>(second >> (8 * i));
    }
    return guid;
}

}  // namespace

TEST(UniqueId, FormAndNoRepeatsIn100000Draws) {
    std::unordered_set<std::string> seen;
    for (int i = 0; i < 100000; ++i) {
        const std::string id = Utils::createUniqueId();
        ASSERT_TRUE(isUniqueIdForm(id)) << id;
        ASSERT_TRUE(seen.insert(id).second) << "repeated " << id;
    }
    const std::wstring exported = parlo::utils::CreateUUID();
    EXPECT_TRUE(isUniqueIdForm(Utils::toUTF8(exported)));
}

TEST(UniqueId, DigitOrderAndZeroHalfFallback) {
    // Digits are written lowest first and padded to eight: 1 gives "10000000", and 62, being one
    // times 62 plus zero, gives "01000000".
    EXPECT_EQ(parlo::common::uniqueIdFromGuid(guidOf(1, 62)), "w_1000000001000000");

    winport::ManualClock clock;
    winport::ScopedClock installed(clock);
    parlo::log::CapturingAppender capture;
    // One zero half is enough to set off the fallback, even though the other half is 5.
    const std::string id = parlo::common::uniqueIdFromGuid(guidOf(0, 5));
    EXPECT_TRUE(isUniqueIdForm(id)) << id;
    EXPECT_TRUE(capture.contains("use custom algorithm create uuid....."));
    std::string clockDigits;
    // The clock part counts units of 100 ns, ten million per second, from the manual clock's
    // start. Only these eight digits are compared exactly; the rest is checked for form.
    parlo::common::appendBase62Digits(clockDigits, 1'700'000'000ULL * 10'000'000ULL);
    EXPECT_EQ(id.substr(2, 8), clockDigits);
}

// The SDK clock follows the server once told, advanced by the steady clock only.
TEST(ServerClock, FollowsServerTimeWithInjectedClock) {
    winport::ManualClock clock(winport::Clock::wall_time{1'700'000'000s});
    winport::ScopedClock installed(clock);
    parlo::log::CapturingAppender capture;
    Utils::setCurrentServerTime(0);  // no server time known

    EXPECT_EQ(Utils::getNowMicroseconds(), 1'700'000'000'000'000LL);
    // The logged value is in units of 100 ns and so has one digit more than the microseconds
    // returned above.
    EXPECT_TRUE(capture.contains("server time is 0. use local time! local time: 17000000000000000"));

    const std::uint64_t server = 1'600'000'000'000'000ULL;
    Utils::setCurrentServerTime(server);
    EXPECT_TRUE(capture.contains("update server time. time: 1600000000000000"));
    EXPECT_TRUE(capture.contains(", local - server=100000000000000microseconds"));
    // The reading moves on by exactly these 2500 ms, from 1'600'000'000'000'000 to
    // 1'600'000'002'500'000.
    clock.advance(2500ms);
    clock.set_wall(winport::Clock::wall_time{1'900'000'000s});  // a changed local clock does not matter
    EXPECT_EQ(Utils::getNowMicroseconds(), 1'600'000'002'500'000LL);
    EXPECT_EQ(Utils::getNowMilliseconds(), 1'600'000'002'500LL);
    EXPECT_EQ(parlo::utils::GetNowTimeMicroseconds(), 1'600'000'002'500'000LL);

    Utils::setCurrentServerTime(1'999'000);  // 1999 ms
    EXPECT_EQ(parlo::utils::GetNowTimeMilliseconds(), 1999);
    // Smaller units are cut off, not rounded: 1999 ms is 1 second.
    EXPECT_EQ(parlo::utils::GetNowTimeSeconds(), 1);
    Utils::setCurrentServerTime(0);
}

// The writer always publishes a server time that agrees with the steady clock, so every reading
// must equal base + the steady time at some moment of the read; a server time paired with an
// older steady reference would read ahead.
TEST(ServerClock, ReadersNeverSeeATornUpdate) {
    winport::ManualClock clock;
    winport::ScopedClock installed(clock);
    const std::int64_t base = 5'000'000'000'000'000LL;
    auto steadyMicros = [&clock] {
        return std::chrono::duration_cast<std::chrono::microseconds>(clock.steady_now().time_since_epoch())
            .count();
    };
    // Set before the writer starts, so even the first reading is based on the server time.
    Utils::setCurrentServerTime(static_cast<std::uint64_t>(base + steadyMicros()));
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) {
            clock.advance(1ms);
            Utils::setCurrentServerTime(static_cast<std::uint64_t>(base + steadyMicros()));
        }
        done = true;
    });
    int failures = 0;
    while (!done) {
        // The steady time is read on both sides of the call. A correct reading lies between base +
        // before and base + after, however far the writer gets meanwhile.
        const std::int64_t before = steadyMicros();
        const std::int64_t now = Utils::getNowMicroseconds();
        const std::int64_t after = steadyMicros();
        // Failures are counted instead of checked one by one, so a broken clock gives a single
        // message and the writer is still joined.
        failures += now < base + before || now > base + after;
    }
    writer.join();
    EXPECT_EQ(failures, 0);
    Utils::setCurrentServerTime(0);
}

TEST(TimeFormat, UnitsFormatsAndLongOutput) {
    sdk_core_test::UtcTime utc;
    const std::int64_t seconds = sdk_core_test::aprilEighth2019;
    // The unit is found from the number of digits: seconds have ten, milliseconds thirteen and
    // microseconds sixteen. An empty format stands for "%F %T".
    EXPECT_EQ(Utils::formatTime(seconds, ""), "2019-04-08 11:54:06");
    EXPECT_EQ(Utils::formatTime(seconds * 1000, "%F %T"), "2019-04-08 11:54:06");
    EXPECT_EQ(Utils::formatTime(seconds * 1000000 + 999999, "%H:%M"), "11:54");
    // The value is divided by ten until ten digits are left, here 9'999'999'999, which lies in
    // 2286. Dividing by 1000 would have given 999'999'999, a time in 2001.
    EXPECT_EQ(Utils::formatTime(999'999'999'999LL, "%Y"), "2286");  // twelve digits: divided only twice
    EXPECT_EQ(parlo::utils::FormatTime(seconds * 1000, L""), L"2019-04-08 11:54:06");
    // The result has 304 characters, so a small fixed output buffer would not be enough.
    const std::string longFormat(300, 'x');
    EXPECT_EQ(Utils::formatTime(seconds, longFormat + "%Y"), longFormat + "2019");
}

TEST(SmallHelpers, RequestIdsHexAndDeviceType) {
    const std::uint32_t first = Utils::nextRequestId();
    EXPECT_EQ(Utils::nextRequestId(), first + 1);
    EXPECT_EQ(Utils::getDeviceType(), 1);

    const unsigned char bytes[] = {0x00, 0xAB};
    // Each byte gives two upper-case digits, with the leading zero kept.
    EXPECT_EQ(Utils::toHex(bytes, 2), "00AB");
    EXPECT_EQ(Utils::toHex(bytes, 0), "");
    const std::vector<unsigned char> many(100, 0x5C);
    std::string expected;
    for (int i = 0; i < 100; ++i) expected += "5C";
    EXPECT_EQ(Utils::toHex(many.data(), 100), expected);
}

TEST(Urls, FileAndHttpUrls) {
    const struct {
        std::string url;
        bool isFile;
        std::string path;
        bool isHttp;
    } cases[] = {
        {"FILE:///C:/Temp/A.TXT", true, "/c:/temp/a.txt", false},
        {"file://", false, "", false},
        {"file://x", true, "x", false},
        {"HTTPS://Example.com", false, "", true},
        {"http://", false, "", false},
        {"http://a", false, "", true},
        {"ftp://example.com", false, "", false},
    };
    for (const auto& c : cases) {
        // The preset text shows that the output is written only when the URL is accepted.
        std::string path = "untouched";
        EXPECT_EQ(Utils::parseFileUrl(c.url, path), c.isFile) << c.url;
        EXPECT_EQ(path, c.isFile ? c.path : "untouched") << c.url;
        EXPECT_EQ(Utils::isHttpUrl(c.url), c.isHttp) << c.url;
    }
    std::wstring widePath;
    EXPECT_TRUE(Utils::parseFileUrl(std::wstring(L"file:///\u00c4/B"), widePath));
    EXPECT_EQ(widePath, L"/\u00c4/b");  // only ASCII letters are lowered
}

namespace demangle_test {
struct Request {};
}  // namespace demangle_test

TEST(Utils, DemangleGivesTheReadableTypeName) {
    EXPECT_EQ(Utils::demangle(typeid(demangle_test::Request).name()), "demangle_test::Request");
    // The full name of std::string depends on the standard library, so only its start is checked;
    // rfind from position 0 can match nowhere else.
    EXPECT_EQ(Utils::demangle(typeid(std::string).name()).rfind("std::", 0), 0u);
    // Text that is no mangled name comes back as it was, and null gives an empty string.
    EXPECT_EQ(Utils::demangle("not a type name!"), "not a type name!");
    EXPECT_EQ(Utils::demangle(nullptr), "");
}

TEST(Utf16, WideTextBecomesUtf16WithReplacementsForValuesWithoutOne) {
    using parlo::common::utf16::toUtf16;
    // U+1F600 needs two units: less 0x10000 it is 0xF600, whose upper bits give D83D and lower ten
    // bits DE00. A lone surrogate or a value above U+10FFFF becomes U+FFFD.
    const struct {
        std::wstring wide;
        std::u16string units;
    } cases[] = {
        {L"", u""},
        {L"a\u00e9\u4e2d", u"a\u00e9\u4e2d"},
        {L"\U0001F600", u"\xD83D\xDE00"},
        {std::wstring(1, static_cast<wchar_t>(0xD800)), u"\xFFFD"},
        {std::wstring(1, static_cast<wchar_t>(0x110000)), u"\xFFFD"},
        {std::wstring(L"a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    // The view carries its length, so an embedded NUL is kept here, unlike in the pointer call
    // below.
    for (const auto& c : cases) EXPECT_EQ(toUtf16(std::wstring_view(c.wide)), c.units);
    EXPECT_EQ(toUtf16(static_cast<const wchar_t*>(nullptr)), u"");
    EXPECT_EQ(toUtf16(L"a\0b"), u"a");  // a C string ends at its NUL
}
