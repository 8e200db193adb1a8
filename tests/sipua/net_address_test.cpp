// Address text forms, resolution and comparison.

#include "sipua/net_address.h"

#include <arpa/inet.h>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

struct Ipv4Case {
    const char* text;
    bool parses;
};

TEST(SipIpv4Text, OnlyFourDecimalPartsOfAtMost255Parse) {
    // A leading zero is accepted, but a trailing space, an empty part or a fifth part is not. The
    // part 99999999999 does not fit in 32 bits and must be refused, not wrapped into range.
    const Ipv4Case cases[] = {
        {"192.168.1.20", true}, {"0.0.0.0", true},    {"255.255.255.255", true},
        {"010.1.1.1", true},    {"256.1.1.1", false}, {"1.2.3", false},
        {"1..2.3", false},      {"1.2.3.4.5", false}, {"1.2.3.4 ", false},
        {"a.b.c.d", false},     {"", false},          {"1.2.3.99999999999", false},
        {".1.2.3", false},      {"1.2.3.", false},
    };
    for (const auto& c : cases) {
        uint8_t bytes[4];
        EXPECT_EQ(sipua::ipv4_from_text(c.text, bytes), c.parses) << c.text;
    }
    uint8_t bytes[4];
    ASSERT_TRUE(sipua::ipv4_from_text("10.0.200.7", bytes));
    char text[16];
    ASSERT_TRUE(sipua::ipv4_to_text(bytes, text, sizeof text));
    EXPECT_STREQ(text, "10.0.200.7");
    char short_text[10];
    EXPECT_FALSE(sipua::ipv4_to_text(bytes, short_text, sizeof short_text));
}

struct Ipv6Case {
    const char* text;
    const char* printed;  // null: does not parse
};

TEST(SipIpv6Text, ParsesTheRfcFormAndPrintsTheCanonicalOne) {
    const Ipv6Case cases[] = {
        {"::1", "::1"},
        {"::", "::"},
        {"2001:DB8:0:0:8:800:200C:417A", "2001:db8::8:800:200c:417a"},
        {"2001:db8:0:1:1:1:1:1", "2001:db8:0:1:1:1:1:1"},  // a single zero group stays
        {"1:0:0:2:0:0:0:3", "1:0:0:2::3"},                 // the longest run is compressed
        {"1:0:0:2:3:0:0:4", "1::2:3:0:0:4"},               // the first of two equal runs
        {"::ffff:192.168.1.2", "::ffff:192.168.1.2"},      // mapped: dotted tail
        {"::ffff:c0a8:102", "::ffff:192.168.1.2"},
        {"1::2::3", nullptr},
        {":1:2:3:4:5:6:7", nullptr},
        {"12345::", nullptr},
        {"1:2:3:4:5:6:7:8:9", nullptr},
        {"g::1", nullptr},
        {"::ffff:300.1.1.1", nullptr},
    };
    for (const auto& c : cases) {
        uint8_t bytes[16];
        const bool parsed = sipua::ipv6_from_text(c.text, bytes);
        // ASSERT ends the test on a mismatch, so `bytes` is never printed without having been
        // filled.
        ASSERT_EQ(parsed, c.printed != nullptr) << c.text;
        if (!parsed) continue;
        char text[101];
        ASSERT_TRUE(sipua::ipv6_to_text(bytes, text, sizeof text)) << c.text;
        EXPECT_STREQ(text, c.printed) << c.text;
    }
    uint8_t loopback[16];
    ASSERT_TRUE(sipua::ipv6_from_text("::1", loopback));
    // "::1" needs 4 bytes with its null, one more than there is.
    char tiny[3];
    EXPECT_FALSE(sipua::ipv6_to_text(loopback, tiny, sizeof tiny));
}

TEST(SipResolve, LocalhostGivesIpv4AndTheIpv6LoopbackGivesIpv6) {
    sipua::sock_address address;
    ASSERT_EQ(sipua::resolve("localhost", 5060, address), 0);
    // localhost often has an IPv6 address as well; the IPv4 one is expected.
    EXPECT_EQ(address.family(), AF_INET);
    EXPECT_EQ(address.port(), 5060);
    // s_addr is in network byte order and INADDR_LOOPBACK in host order, hence the ntohl.
    EXPECT_EQ(ntohl(address.v4.sin_addr.s_addr), INADDR_LOOPBACK);

    ASSERT_EQ(sipua::resolve("::1", 5061, address), 0);
    EXPECT_EQ(address.family(), AF_INET6);
    EXPECT_EQ(address.port(), 5061);
    EXPECT_EQ(0, std::memcmp(&address.v6.sin6_addr, &in6addr_loopback, 16));

    // The .invalid domain is reserved and never resolves.
    EXPECT_NE(sipua::resolve("name.that.does.not.exist.invalid", 5060, address), 0);
    // `address` still held the IPv6 loopback from the call before, so a failed resolve must clear
    // it and not leave the old result.
    EXPECT_EQ(address.family(), 0);
}

TEST(SipAddressEquality, FamilyPortAndBytesMustAllMatch) {
    const auto v4 = sipua::sock_address::loopback(false, 5060);
    const auto v6 = sipua::sock_address::loopback(true, 5060);
    EXPECT_TRUE(sipua::addresses_equal(v4, sipua::sock_address::loopback(false, 5060)));
    EXPECT_TRUE(sipua::addresses_equal(v6, sipua::sock_address::loopback(true, 5060)));
    EXPECT_FALSE(sipua::addresses_equal(v4, v6));
    EXPECT_FALSE(sipua::addresses_equal(v4, sipua::sock_address::loopback(false, 5061)));
    auto other = v4;
    other.v4.sin_addr.s_addr = htonl(0x7f000002);
    EXPECT_FALSE(sipua::addresses_equal(v4, other));
    // Two unset addresses do not count as equal, so a peer that is not yet known matches nothing,
    // not even another unset one.
    EXPECT_FALSE(sipua::addresses_equal(sipua::sock_address(), sipua::sock_address()));
}

}  // namespace
