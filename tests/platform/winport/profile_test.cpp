/*
 * Checks reading and writing of INI files by the rules of the Windows profile functions. The
 * fixture writes one sample file before each test; string and integer reads are then compared
 * against tables of cases, and writes are checked both by reading values back and by looking at
 * the raw bytes. A snapshot keeps answering from the content it read, while the free functions see
 * each write at once.
 */
#include "winport/profile.h"

#include <fstream>
#include <gtest/gtest.h>

#include "temp_folder.h"

using winport::get_profile_int;
using winport::get_profile_string;
using winport::write_profile_string;

namespace {

// Longer than the 255-character buffer used in the cases, so that the value has to be cut.
const std::string long_value(300, 'v');

class ProfileTest : public ::testing::Test {
protected:
    // The sample is written in binary mode so its bytes are exact: a byte order mark, CR LF line
    // ends, a key that appears twice, and two sections whose names differ only in case. Many
    // expectations depend on the order of these lines, above all on num=42 standing before num=99.
    void SetUp() override {
        std::ofstream(folder_.path() / "app.ini", std::ios::binary)
            << "\xEF\xBB\xBF; settings of the client\r\n"
            << "[General]\r\n"
            << "  name = Mirvo  \r\n"
            << "quoted=\" spaced \"\r\n"
            << "single='x'\r\n"
            << "long=" << long_value << "\r\n"
            << "empty=\r\n"
            << "empty_quotes=\"\"\r\n"
            << ";hidden=1\r\n"
            << "num=42\r\n"
            << "neg=-17\r\n"
            << "plus=+8\r\n"
            << "blanks=\"   12\"\r\n"
            << "trail=34abc\r\n"
            << "text=abc\r\n"
            << "hex=0x1F\r\n"
            << "num=99\r\n"
            << "[general]\r\n"
            << "other=only in the second section of that name\r\n";
    }

    std::wstring file() const { return folder_.wide("app.ini"); }
    std::string content() const {
        std::ifstream in(folder_.path() / "app.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    TempFolder folder_;
};

// One string lookup and its expected result. buffer_chars counts the terminating null as the
// Windows call does, so 4 leaves room for three characters, "Mirvo" becomes "Mir", and 0 gives an
// empty text.
struct StringCase {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* default_value;
    std::size_t buffer_chars;
    std::wstring expected;
};

TEST_F(ProfileTest, StringsFollowTheWindowsRules) {
    const std::wstring cut(254, L'v');
    const StringCase cases[] = {
        {L"General", L"name", L"d", 255, L"Mirvo"},
        {L"GENERAL", L"NAME", L"d", 255, L"Mirvo"},       // names ignore case
        {L"General", L"quoted", L"d", 255, L" spaced "},  // quotes dropped, inner blanks kept
        {L"General", L"single", L"d", 255, L"x"},
        {L"General", L"long", L"d", 255, cut},  // 255-character buffer: 254 kept
        {L"General", L"name", L"d", 4, L"Mir"},
        {L"General", L"name", L"d", 0, L""},
        {L"General", L"empty", L"d", 255, L""},           // present but empty: not the default
        {L"General", L"num", L"d", 255, L"42"},           // first of two equal keys
        {L"General", L"hidden", L"d", 255, L"d"},         // comment line
        {L"General", L"other", L"d", 255, L"d"},          // only the first section counts
        {L"Missing", L"name", L"dflt  ", 255, L"dflt"},   // default without trailing blanks
        {L"General", L"missing", L"default", 4, L"def"},  // default cut like a value
    };
    for (const StringCase& c : cases) {
        EXPECT_EQ(get_profile_string(c.section, c.key, c.default_value, file(), c.buffer_chars), c.expected)
            << "[" << c.section << "] " << c.key;
    }
    // A file that does not exist is no error: the default comes back as it does for a missing key.
    EXPECT_EQ(get_profile_string(L"General", L"name", L"default", folder_.wide("missing.ini"), 255),
              L"default");
}

TEST_F(ProfileTest, IntegersFollowTheWindowsRules) {
    // Quotes and leading blanks are dropped before the number is read, and reading stops at the
    // first character that does not fit, so "34abc" gives 34 and 0x1F gives 31. A value without
    // any digits, such as "abc", is 0, but an empty one, quoted or not, gives the default 7 just
    // like a missing key.
    const std::pair<const wchar_t*, std::int32_t> cases[] = {
        {L"num", 42}, {L"neg", -17}, {L"plus", 8},  {L"blanks", 12},      {L"trail", 34},
        {L"text", 0}, {L"hex", 31},  {L"empty", 7}, {L"empty_quotes", 7}, {L"missing", 7},
    };
    for (const auto& [key, expected] : cases) {
        EXPECT_EQ(get_profile_int(L"General", key, 7, file()), expected) << key;
    }
    // A negative default comes back unchanged when the section or the whole file is missing.
    EXPECT_EQ(get_profile_int(L"Missing", L"num", -3, file()), -3);
    EXPECT_EQ(get_profile_int(L"General", L"num", -3, folder_.wide("missing.ini")), -3);
}

TEST_F(ProfileTest, ASnapshotAnswersForTheFileAsItWasRead) {
    const winport::ProfileSnapshot before(file());
    ASSERT_TRUE(write_profile_string(L"General", L"num", L"5", file()));
    // The file already holds 5 here, so 42 can only come from the content read when the snapshot
    // was made. A snapshot made afterwards sees the 5.
    EXPECT_EQ(before.get_int(L"General", L"num", 7), 42);
    EXPECT_EQ(before.get_string(L"GENERAL", L"quoted", L"d", 255), L" spaced ");
    EXPECT_EQ(winport::ProfileSnapshot(file()).get_int(L"General", L"num", 7), 5);
    const winport::ProfileSnapshot missing(folder_.wide("missing.ini"));
    // A snapshot of a missing file can still be used and answers every lookup with the default,
    // trimmed of trailing blanks like any other.
    EXPECT_EQ(missing.get_int(L"General", L"num", 7), 7);
    EXPECT_EQ(missing.get_string(L"General", L"name", L"dflt  ", 255), L"dflt");
}

TEST_F(ProfileTest, WritesKeepTheRestOfTheFile) {
    // Section and key are matched without regard to case, so this changes num=42 and leaves the
    // later num=99 alone, as the raw text below confirms.
    ASSERT_TRUE(write_profile_string(L"general", L"NUM", L"5", file()));            // replaces the first
    ASSERT_TRUE(write_profile_string(L"General", L"added", L"new value", file()));  // into the section
    ASSERT_TRUE(write_profile_string(L"Fresh", L"key", L"中文", file()));           // new section

    EXPECT_EQ(get_profile_int(L"General", L"num", 0, file()), 5);
    EXPECT_EQ(get_profile_string(L"General", L"added", L"", file(), 255), L"new value");
    EXPECT_EQ(get_profile_string(L"Fresh", L"key", L"", file(), 255), L"中文");
    EXPECT_EQ(get_profile_string(L"General", L"name", L"", file(), 255), L"Mirvo");
    const std::string text = content();
    EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF; settings of the client\r\n")) << text;
    EXPECT_NE(text.find("num=99"), std::string::npos);
    // The new key has to land inside the first section of that name. Put after the [general] line
    // it would belong to the second one, which lookups never reach.
    EXPECT_LT(text.find("added=new value"), text.find("[general]"));
}

// Lines in another encoding (a GBK comment and value) are matched as decoded text but written back
// as the bytes they were; added lines take the file's CR LF ends.
TEST_F(ProfileTest, WritesKeepOtherLinesByteForByte) {
    // These bytes are not valid UTF-8, so decoding the whole file and encoding it again would not
    // bring them back.
    const std::string gbk_comment = "; \xD6\xD0\xCE\xC4\xD7\xA2\xCA\xCD";
    // The last line has no line end on purpose. Adding a key after it must first close that line,
    // or the result would read "last=no endadded=1".
    std::ofstream(folder_.path() / "gbk.ini", std::ios::binary)
        << gbk_comment << "\r\n[General]\r\nkey=old\r\nname=\xC4\xE3\r\n[Other]\r\nlast=no end";
    const std::wstring gbk = folder_.wide("gbk.ini");
    ASSERT_TRUE(write_profile_string(L"General", L"key", L"new", gbk));
    ASSERT_TRUE(write_profile_string(L"Other", L"added", L"1", gbk));
    ASSERT_TRUE(write_profile_string(L"Fresh", L"k", L"v", gbk));

    std::ifstream in(folder_.path() / "gbk.ini", std::ios::binary);
    // The whole file is compared, so any change to an untouched line, its order or its CR LF end
    // makes the test fail.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              gbk_comment +
                  "\r\n[General]\r\nkey=new\r\nname=\xC4\xE3\r\n[Other]\r\nlast=no end\r\nadded=1\r\n"
                  "[Fresh]\r\nk=v\r\n");
    EXPECT_EQ(get_profile_string(L"Other", L"last", L"", gbk, 255), L"no end");
}

TEST_F(ProfileTest, WriteCreatesTheFileButNotItsFolder) {
    const std::wstring fresh = folder_.wide("fresh.ini");
    ASSERT_TRUE(write_profile_string(L"VersionInfo", L"ver", L"9.0.0.1", fresh));
    EXPECT_EQ(get_profile_string(L"VersionInfo", L"ver", L"", fresh, 255), L"9.0.0.1");
    // Only the file itself is created on demand; with its folder missing the write reports
    // failure.
    EXPECT_FALSE(write_profile_string(L"s", L"k", L"v", folder_.wide("no/such/folder.ini")));
}

}  // namespace
