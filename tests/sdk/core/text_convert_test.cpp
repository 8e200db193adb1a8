/*
 * Converts between UTF-8 and wide text with valid, malformed and cut-off input. The string forms
 * return the part converted so far, and the buffer form also reports failure through its result
 * and a logged code. Values above U+FFFF are used as single wide characters, so the tests need a
 * 32-bit wchar_t.
 */
#include <gtest/gtest.h>

#include "parlo_core/log_capture.h"
#include "parlo_core/utils.h"

using parlo::common::Utils;

// Conversion stops at the first sequence that is not well-formed and keeps what came before.
TEST(TextConvert, MalformedUtf8StopsTheConversion) {
    // Some literals are split because a hex escape takes in every hex digit that follows: "\xC0cd"
    // would be read as one oversized escape.
    const struct {
        const char* name;
        std::string utf8;
        std::wstring wide;
    } cases[] = {
        {"valid mix", "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", L"a\u00e9\u4e2d\U0001F600"},
        {"lead C0",
         "ab\xC0"
         "cd",
         L"ab"},
        {"lead C1", "x\xC1\x81", L"x"},
        {"lead F5", "x\xF5\x80\x80\x80", L"x"},
        {"lead FF", "x\xFF", L"x"},
        {"five-byte form", "x\xF8\x88\x80\x80\x80", L"x"},
        {"lone continuation", "x\x80y", L"x"},
        {"overlong three-byte", "x\xE0\x80\xAF", L"x"},
        {"overlong four-byte", "x\xF0\x80\x80\xAF", L"x"},
        {"encoded surrogate", "x\xED\xA0\x80", L"x"},
        {"above U+10FFFF", "x\xF4\x90\x80\x80", L"x"},
        {"missing continuation",
         "x\xE4"
         "AB",
         L"x"},
        {"cut at the end", "x\xE4\xB8", L"x"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::toUnicode(c.utf8), c.wide) << c.name;
    // The cast picks the pointer overload, since a bare nullptr names no character type.
    EXPECT_EQ(Utils::UTF8ToUnicode(static_cast<const char*>(nullptr)), L"");
    EXPECT_EQ(Utils::UTF8ToUnicode(std::string("ab\0cd", 5)), L"ab");
}

TEST(TextConvert, WideToUtf8BufferReportsTheFailureCode) {
    parlo::log::CapturingAppender capture;
    const struct {
        const char* name;
        std::wstring wide;
        // The size includes the terminator. "abcd" needs 5 bytes, so with 4 it fails after "abc";
        // "ab" plus a three-byte character needs 6 and fails after "ab".
        int bufferSize;
        bool ok;
        std::string bytes;
        const char* code;
    } cases[] = {
        {"converted", L"a\u4e2d", 8, true, "a\xE4\xB8\xAD", nullptr},
        {"unpaired surrogate", std::wstring(L"ab") + wchar_t(0xDC00), 16, false, "ab", " result=3,"},
        {"above U+10FFFF", std::wstring(L"ab") + wchar_t(0x110000), 16, false, "ab", " result=3,"},
        {"target exhausted", L"ab\u4e2d", 4, false, "ab", " result=2,"},
        {"no room for the terminator", L"abcd", 4, false, "abc", " result=2,"},
    };
    for (const auto& c : cases) {
        capture.clear();
        char buffer[16];
        // Filled with a non-zero byte so that the NUL found after the text must have been written
        // by the conversion.
        std::fill(std::begin(buffer), std::end(buffer), '\x7F');
        EXPECT_EQ(Utils::UnicodeToUTF8(c.wide.c_str(), buffer, c.bufferSize), c.ok) << c.name;
        EXPECT_EQ(std::string(buffer, c.bytes.size()), c.bytes) << c.name;
        if (c.ok) {
            EXPECT_EQ(buffer[c.bytes.size()], '\0') << c.name;
        } else {
            EXPECT_TRUE(capture.contains(std::string("ConvertUTF16toUTF8 failed. ") + c.code)) << c.name;
        }
    }
    EXPECT_EQ(Utils::toUTF8(L"ab\U0001F600"), "ab\xF0\x9F\x98\x80");
    EXPECT_EQ(Utils::toUTF8(std::wstring(L"ab") + wchar_t(0xDC00) + L"cd"), "ab");
    EXPECT_EQ(Utils::UnicodeToUTF8(static_cast<const wchar_t*>(nullptr)), "");
}
