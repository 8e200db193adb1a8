// Counted strings, the bounded formats and the text scanners.

#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <string>

#include "sipua/counted_string.h"

namespace {

// Pins down the edge results that callers of the text helpers rely on: cut output, null and empty
// input, embedded zeros and ranges that end early. Buffer sharing is seen in two ways, by asking
// two strings directly and by counting what a separate memory hands out. Each case builds its own
// strings, so the cases can run in any order.
TEST(SipBoundedFormat, ATextThatDoesNotFitIsCutAndTerminated) {
    const std::string long_text(1500, 'x');
    char buffer[1000];
    // The result counts the characters kept, not the 1500 wanted as snprintf would: 1000 bytes
    // hold 999 and the terminator.
    EXPECT_EQ(sipua::bounded_format(buffer, sizeof buffer, "%s", long_text.c_str()), 999);
    EXPECT_EQ(std::string(buffer), long_text.substr(0, 999));
    EXPECT_EQ(sipua::bounded_format(buffer, sizeof buffer, "%d:%s", 7, "ok"), 4);
    EXPECT_STREQ(buffer, "7:ok");
    // One byte has room for the terminator alone, so nothing is written as text.
    EXPECT_EQ(sipua::bounded_format(buffer, 1, "%s", "x"), 0);
    EXPECT_EQ(sipua::bounded_format(nullptr, 10, "%s", "x"), 0);

    const std::string huge(3000, 'y');
    const sipua::counted_string formatted = sipua::format_counted("%s", huge.c_str());
    EXPECT_EQ(formatted.size(), 1999u);
}

TEST(SipCountedString, ComparesLikeStrcmpWithEmptyAsTheEmptyText) {
    const sipua::counted_string alpha("alpha");
    const sipua::counted_string empty;
    const sipua::counted_string from_null(nullptr);
    EXPECT_EQ(alpha.compare("alpha"), 0);
    EXPECT_LT(alpha.compare("beta"), 0);
    EXPECT_GT(alpha.compare("alp"), 0);
    EXPECT_EQ(empty.compare(""), 0);
    EXPECT_EQ(empty.compare(nullptr), 0);
    EXPECT_LT(empty.compare("a"), 0);
    EXPECT_TRUE(from_null.empty());
    EXPECT_TRUE(sipua::counted_string("") == empty);
    EXPECT_TRUE(alpha == sipua::counted_string("alpha", 5));
    EXPECT_FALSE(alpha == sipua::counted_string("alphab"));
    // Bytes, not texts: an embedded zero counts.
    EXPECT_FALSE(sipua::counted_string("ab\0c", 4) == sipua::counted_string("ab\0d", 4));
}

// A memory of its own, to see when strings share and when they copy.
class CountingMemory final : public sipua::if_string_memory {
public:
    // Only counts; the buffer comes from the default memory, so release must hand it back there.
    sipua::string_buffer* allocate(int32_t length) override {
        ++allocations;
        return sipua::default_string_memory().allocate(length);
    }
    void release(sipua::string_buffer* buffer) override { sipua::default_string_memory().release(buffer); }
    int allocations = 0;
};

TEST(SipCountedString, CopiesShareOneBufferUnlessTheMemoriesDiffer) {
    const sipua::counted_string original("Call-ID-123");
    sipua::counted_string copy = original;
    EXPECT_TRUE(copy.shares_buffer_with(original));
    sipua::counted_string assigned;
    assigned = original;
    EXPECT_TRUE(assigned.shares_buffer_with(original));

    // Declared before the string that uses it, so it is destroyed after it.
    CountingMemory memory;
    sipua::counted_string elsewhere(memory);
    // The target keeps its own memory, which forces a copy of the text instead of a shared buffer.
    elsewhere = original;
    EXPECT_FALSE(elsewhere.shares_buffer_with(original));
    EXPECT_EQ(elsewhere.compare("Call-ID-123"), 0);
    EXPECT_EQ(memory.allocations, 1);

    // The buffer is still shared with the original here, so the new text must not be written into
    // it.
    copy.assign("changed");
    EXPECT_EQ(original.compare("Call-ID-123"), 0);
    EXPECT_EQ(copy.compare("changed"), 0);
}

TEST(SipCountedString, TrimUpperAndPrefixKeepTheBufferWhenNothingChanges) {
    const sipua::counted_string spaced(" \t alice@example \r\n");
    EXPECT_EQ(spaced.trimmed().compare("alice@example"), 0);
    const sipua::counted_string clean("bob");
    EXPECT_TRUE(clean.trimmed().shares_buffer_with(clean));
    EXPECT_EQ(clean.upper().compare("BOB"), 0);
    // Capitals, a space and a digit: upper-casing has nothing to change.
    const sipua::counted_string loud("INVITE 1");
    EXPECT_TRUE(loud.upper().shares_buffer_with(loud));
    EXPECT_EQ(sipua::counted_string("   ").trimmed().size(), 0u);
    EXPECT_EQ(clean.with_sip_prefix().compare("sip:bob"), 0);
    EXPECT_EQ(sipua::counted_string().with_sip_prefix().compare("sip:"), 0);
}

TEST(SipTextScan, FindsBytesBeforeTheEndOrAZeroAndReadsDecimals) {
    const char text[] = "SIP/2.0 200 OK\r\n\r\nbody";
    const char* end = text + sizeof text - 1;
    EXPECT_EQ(sipua::find_bytes(text, end, "\r\n\r\n", 4), text + 14);
    // The blank line starts at 14 and needs four bytes, but the range ends at 16; a partial match
    // does not count.
    EXPECT_EQ(sipua::find_bytes(text, text + 16, "\r\n\r\n", 4), nullptr);
    EXPECT_EQ(sipua::find_bytes(text, end, "xyz", 3), nullptr);
    EXPECT_EQ(sipua::find_bytes(nullptr, end, "x", 1), nullptr);
    const char zero_inside[] = "ab\0cd";
    // The zero at index 2 ends the search before "cd" at index 3, although the range covers it.
    EXPECT_EQ(sipua::find_bytes(zero_inside, zero_inside + 5, "cd", 2), nullptr);

    const char* after = nullptr;
    EXPECT_EQ(sipua::read_decimal("200 OK", &after), 200u);
    EXPECT_STREQ(after, " OK");
    // Zero also stands for no digits, so the value alone does not tell "x" from "0".
    EXPECT_EQ(sipua::read_decimal("x", &after), 0u);
    EXPECT_EQ(sipua::read_decimal(nullptr, &after), 0u);
}

}  // namespace
