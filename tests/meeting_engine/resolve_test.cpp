/*
 * Checks which hosts resolve_ipv4 accepts and that it fills the whole address on success and
 * zeroes the checked fields on failure.
 */
#include <arpa/inet.h>
#include <cstring>
#include <gtest/gtest.h>

#include "meeting_engine/resolve_ipv4.h"

// Runs with the test hosts file (tests/meeting_engine/hosts) in place of the system's.
namespace qelconf {
namespace {

TEST(ResolveIpv4, TakesDottedAddressesAndIpv4NamesOnly) {
    struct Case {
        const char* host;
        int result;
        const char* address;
    } cases[] = {
        {"127.0.0.1", 1, "127.0.0.1"},        {"10.1.2.3", 1, "10.1.2.3"},
        {"localhost", 1, "127.0.0.1"},        {"meeting.mirvo.test", 1, "127.0.0.9"},
        {"only6.mirvo.test", 0, "0.0.0.0"},  // resolves to an IPv6 address alone
        {"missing.mirvo.test", 0, "0.0.0.0"}, {"", 0, "0.0.0.0"},
    };
    for (const Case& c : cases) {
        sockaddr_in out;
        // Filled with a nonzero pattern, so the zeros expected after a failure must have been
        // written by the call.
        std::memset(&out, 0xAB, sizeof out);
        EXPECT_EQ(resolve_ipv4(c.host, 1003, &out), c.result) << c.host;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &out.sin_addr, text, sizeof text);
        EXPECT_STREQ(text, c.address) << c.host;
        EXPECT_EQ(out.sin_family, c.result ? AF_INET : 0) << c.host;
        // The port is stored in network byte order: 1003 is 0x03EB, held as bytes 03 EB.
        EXPECT_EQ(out.sin_port, c.result ? htons(1003) : 0) << c.host;
    }
}

}  // namespace
}  // namespace qelconf
