/*
 * Exercises the STUN message builders and parsers by writing connectivity checks and their answers
 * into byte buffers, then testing both the raw bytes at fixed offsets and what the parsers recover
 * from them. Most cases start from one sample check with known field values, built into a buffer
 * of a chosen size, so a test can damage a single field or take away one byte of room. The last
 * case hands three built messages to tshark through a capture file, so that an error made alike by
 * builder and parser would still show.
 */
#include "sipua/stun_message.h"

#include <arpa/inet.h>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "capture_file.h"
#include "media_test_support.h"
#include "peers/run_tool.h"
#include "sipua/byte_order.h"
#include "temp_folder.h"

namespace sipua {
namespace {

using bytes = std::vector<uint8_t>;

stun_check sample_check(uint32_t role, bool use_candidate) {
    stun_check check;
    // Twelve different bytes, A0 to AB, so a shifted or partly copied transaction ID does not
    // compare equal.
    for (int i = 0; i < 12; ++i) check.transaction[i] = uint8_t(0xA0 + i);
    check.priority = 0x10000;
    check.use_candidate = use_candidate;
    check.role = role;
    // Each byte differs, so a swapped byte order or swapped 32-bit halves changes the value read
    // back.
    check.tie_breaker = 0x0102030405060708ull;
    return check;
}

// The builder returns the number of bytes it wrote and the vector is cut to that, so a refused
// build, which returns 0, comes back as an empty vector. `room` is the space the builder is told
// it has.
bytes built_check(const stun_check& check, size_t room = 100) {
    bytes out(room);
    out.resize(stun_build_check(out.data(), out.size(), check));
    return out;
}

TEST(StunCheck, BuildsTheAttributesInOrderAndParsesThemBack) {
    const bytes full = built_check(sample_check(ice_role_controlling, true));
    // 20 bytes of header, 8 of PRIORITY (4 + 4), 4 of USE-CANDIDATE, which has no value, and 12 of
    // the role (4 + 8). The length field tested below leaves out the header: 44 - 20 = 24.
    ASSERT_EQ(full.size(), 44u);
    EXPECT_EQ(read_be16(full.data()), 0x0001);
    EXPECT_EQ(read_be16(full.data() + 2), 24);
    EXPECT_EQ(read_be16(full.data() + 20), stun_attr_priority);
    EXPECT_EQ(read_be16(full.data() + 28), stun_attr_use_candidate);
    EXPECT_EQ(read_be16(full.data() + 32), stun_attr_ice_controlling);
    EXPECT_EQ(stun_classify(full.data(), full.size()), stun_request);

    stun_check parsed;
    ASSERT_TRUE(stun_parse_check(full.data(), full.size(), parsed));
    // The arguments of sample_check don't matter here, as the transaction is the same for every
    // role.
    EXPECT_EQ(std::memcmp(parsed.transaction, sample_check(0, false).transaction, 12), 0);
    EXPECT_EQ(parsed.priority, 0x10000u);
    EXPECT_EQ(parsed.use_candidate, 1u);
    EXPECT_EQ(parsed.role, uint32_t(ice_role_controlling));
    EXPECT_EQ(parsed.tie_breaker, 0x0102030405060708ull);

    // Without USE-CANDIDATE the check is 4 bytes shorter. `parsed` still holds the 1 of the first
    // check, so the 0 expected below also shows that parsing overwrites the flag.
    const bytes controlled = built_check(sample_check(ice_role_controlled, false));
    ASSERT_EQ(controlled.size(), 40u);
    ASSERT_TRUE(stun_parse_check(controlled.data(), controlled.size(), parsed));
    EXPECT_EQ(parsed.role, uint32_t(ice_role_controlled));
    EXPECT_EQ(parsed.use_candidate, 0u);

    EXPECT_EQ(built_check(sample_check(ice_role_controlling, true), 43).size(), 0u)
        << "43 bytes build nothing";
}

TEST(StunCheck, ClassifiesByTheClassBitsAndRefusesWhatTheDatagramDoesNotHold) {
    // A header alone: zero message length and zero transaction ID, with the cookie at offset 4 and
    // the type at offset 0 filled in per case.
    bytes header(20, 0);
    write_be32(header.data() + 4, stun_magic_cookie);
    struct row {
        uint16_t type;
        stun_class expected;
    };
    // The class sits in bits 0x0010 and 0x0100 of the type; the other bits are the method. 0x0003
    // has neither class bit set, so it is a request although its method is not that of a check.
    for (const row r : {row{0x0001, stun_request}, row{0x0011, stun_indication}, row{0x0101, stun_success},
                        row{0x0111, stun_error_response}, row{0x0003, stun_request}}) {
        write_be16(header.data(), r.type);
        EXPECT_EQ(stun_classify(header.data(), header.size()), r.expected) << r.type;
    }
    stun_check parsed;
    // The loop left type 0x0003 in the header; with the check's own type back, the refusal is down
    // to the size.
    write_be16(header.data(), 0x0001);
    EXPECT_FALSE(stun_parse_check(header.data(), header.size(), parsed))
        << "20 bytes are too short for a check";

    bytes longer = header;
    // Claims 20 + 8 = 28 bytes where the datagram has 20.
    write_be16(longer.data() + 2, 8);
    EXPECT_EQ(stun_classify(longer.data(), longer.size()), stun_invalid) << "length past the datagram";
    bytes no_cookie = header;
    no_cookie[4] = 0;
    EXPECT_EQ(stun_classify(no_cookie.data(), no_cookie.size()), stun_invalid);
    EXPECT_EQ(stun_classify(header.data(), 19), stun_invalid);
}

TEST(StunCheck, AttributesThatDoNotHoldTogetherDropTheCheck) {
    const bytes good = built_check(sample_check(ice_role_controlling, true));
    struct row {
        const char* what;
        size_t at;       // where to write
        uint16_t value;  // 16-bit value written there
    };
    // Offsets into the 44-byte check: 2 is the message length, 22 the length of PRIORITY and 34
    // that of the role. In the last row 20 bytes of attributes remain; PRIORITY and USE-CANDIDATE
    // take 12, leaving 8 for a role that needs 12.
    const row rows[] = {
        {"an attribute's length past the message", 22, 200},
        {"a PRIORITY of 2 bytes", 22, 2},
        {"a role of 4 bytes", 34, 4},
        {"the message length cutting the last attribute", 2, 20},
    };
    for (const row& r : rows) {
        bytes bad = good;
        write_be16(bad.data() + r.at, r.value);
        stun_check parsed;
        // A marker that differs from the sample's priority, so a parser that stored fields before
        // finding the fault would be noticed.
        parsed.priority = 77;
        EXPECT_FALSE(stun_parse_check(bad.data(), bad.size(), parsed)) << r.what;
        EXPECT_EQ(parsed.priority, 77u) << "a refused check leaves the record: " << r.what;
    }
}

TEST(StunAnswers, SuccessCarriesTheXorCodedSourceOfEitherFamily) {
    const stun_check request = sample_check(ice_role_controlled, false);
    for (const sock_address& source :
         {socket_address("127.0.0.2", 40000), socket_address("2001:db8::7", 5004)}) {
        bytes out(100);
        out.resize(stun_build_success(out.data(), out.size(), request, source));
        ASSERT_EQ(stun_classify(out.data(), out.size()), stun_success);
        EXPECT_EQ(read_be16(out.data() + 20), stun_attr_xor_mapped_address);
        const size_t length = read_be16(out.data() + 22);
        EXPECT_EQ(length, source.family() == AF_INET ? 8u : 20u);
        // The value starts at offset 24 with a zero byte and the family, then the port, XORed with
        // the upper half of the magic cookie. Port 40000 is 0x9C40 and goes out as 0xBD52.
        EXPECT_EQ(read_be16(out.data() + 26), source.port() ^ 0x2112);
        sock_address decoded;
        // The transaction is needed because an IPv6 address is XORed with the cookie followed by
        // the transaction ID; IPv4 uses the cookie alone.
        ASSERT_EQ(stun_decode_address(out.data() + 24, length, true, request.transaction, decoded), 0);
        EXPECT_TRUE(addresses_equal(decoded, source));
        // One byte less than header, attribute header and value take: 31 for IPv4, 43 for IPv6.
        // The builder then writes no shortened answer but returns 0.
        bytes small(24 + length - 1);
        EXPECT_EQ(stun_build_success(small.data(), small.size(), request, source), 0u);
    }
}

TEST(StunAnswers, AddressValuesOfAWrongLengthOrFamilyAreRefused) {
    const uint8_t transaction[12] = {};
    // A zero byte, family 1 (IPv4), port 0x1234 and 127.0.0.1. The array has 20 bytes so that the
    // calls claiming an IPv6-sized value stay inside it.
    uint8_t value[20] = {0, 1, 0x12, 0x34, 127, 0, 0, 1};
    sock_address out;
    EXPECT_EQ(stun_decode_address(value, 8, false, transaction, out), 0);
    EXPECT_EQ(out.port(), 0x1234);
    EXPECT_EQ(stun_decode_address(value, 20, false, transaction, out), -1) << "family 1 of 20 bytes";
    value[1] = 2;
    EXPECT_EQ(stun_decode_address(value, 8, false, transaction, out), -1) << "family 2 of 8 bytes";
    value[1] = 3;
    EXPECT_EQ(stun_decode_address(value, 8, false, transaction, out), -1);
    value[1] = 1;
    // The family is valid again, so only the nonzero first byte can cause the refusal.
    value[0] = 1;
    EXPECT_EQ(stun_decode_address(value, 8, false, transaction, out), -1);
}

TEST(StunAnswers, RoleConflictErrorAndItsParse) {
    const stun_check request = sample_check(ice_role_controlling, false);
    stun_error error;
    error.code = 487;
    std::strcpy(error.reason, "Role Conflict");
    bytes out(100);
    out.resize(stun_build_error(out.data(), out.size(), request, error));
    // 20 of header, 4 of attribute header, 4 for the code and 13 of reason make 41, padded to 44.
    // The attribute's own length, 17, leaves the padding out.
    ASSERT_EQ(out.size(), 44u);
    EXPECT_EQ(read_be16(out.data() + 22), 17) << "4 plus the reason";
    // The code is split into hundreds and remainder: 487 is stored as 4 and 87.
    EXPECT_EQ(out[26], 4);
    EXPECT_EQ(out[27], 87);
    stun_error parsed;
    ASSERT_TRUE(stun_parse_error(out.data(), out.size(), parsed));
    EXPECT_EQ(parsed.code, 487);
    EXPECT_STREQ(parsed.reason, "Role Conflict");

    // 28 bytes hold the header and the code but no reason text, so the reason is dropped and the
    // code survives. With 27 the code no longer fits and nothing is built.
    bytes tight(28);
    tight.resize(stun_build_error(tight.data(), tight.size(), request, error));
    ASSERT_EQ(tight.size(), 28u) << "cut to the room";
    ASSERT_TRUE(stun_parse_error(tight.data(), tight.size(), parsed));
    EXPECT_EQ(parsed.code, 487);
    EXPECT_STREQ(parsed.reason, "");
    bytes none(27);
    EXPECT_EQ(stun_build_error(none.data(), none.size(), request, error), 0u);

    // An error response without attributes still parses. `parsed` held 487 from before, so the 0
    // shows that the code is reset.
    bytes bare(20, 0);
    write_be16(bare.data(), 0x0111);
    write_be32(bare.data() + 4, stun_magic_cookie);
    ASSERT_TRUE(stun_parse_error(bare.data(), bare.size(), parsed));
    EXPECT_EQ(parsed.code, 0);
    EXPECT_STREQ(parsed.reason, "");
    write_be16(bare.data(), 0x0101);
    EXPECT_FALSE(stun_parse_error(bare.data(), bare.size(), parsed));
}

TEST(StunMessages, AnIndependentDissectorReadsOurChecksAndAnswers) {
    const stun_check check = sample_check(ice_role_controlling, true);
    stun_error error;
    error.code = 487;
    std::strcpy(error.reason, "Role Conflict");
    bytes success(100), failure(100);
    success.resize(
        stun_build_success(success.data(), success.size(), check, socket_address("127.0.0.2", 40000)));
    failure.resize(stun_build_error(failure.data(), failure.size(), check, error));

    TempFolder folder;
    const std::string capture = (folder.path() / "stun.pcap").string();
    const std::string decoded = (folder.path() / "decoded.txt").string();
    // The order of the packets fixes the order of the output lines compared below. Port 3478 is
    // the one the tool is told to decode as STUN.
    write_capture(capture, {built_check(check), success, failure}, 40000, 3478);
    ASSERT_TRUE(peers::run_tool({"tshark", "-n",
                                 "-r",     capture,
                                 "-d",     "udp.port==3478,stun",
                                 "-T",     "fields",
                                 "-E",     "separator=|",
                                 "-e",     "stun.type.class",
                                 "-e",     "stun.att.priority",
                                 "-e",     "stun.att.tie-breaker",
                                 "-e",     "stun.att.ipv4",
                                 "-e",     "stun.att.port",
                                 "-e",     "stun.att.error",
                                 "-e",     "stun.att.error.reason"},
                                decoded));
    std::ifstream in(decoded);
    std::vector<std::string> lines;
    std::string all;
    for (std::string line; std::getline(in, line);) {
        // tshark's own warnings (it runs as root here) are not dissected packets.
        all += line + "\n";
        if (line.starts_with("0x")) lines.push_back(line);
    }
    // Stops the test before the lines are indexed, and prints the whole output, warnings included,
    // when the count is off.
    ASSERT_EQ(lines.size(), 3u) << all;
    // Classes: request, success response, error response (the dissector's bit values).
    EXPECT_EQ(lines[0], "0x0000|65536|0102030405060708||||");
    EXPECT_EQ(lines[1], "0x0010|||127.0.0.2|40000||");
    // Absent attributes leave empty columns, and the error column shows just the 87, without the
    // hundreds digit.
    EXPECT_EQ(lines[2], "0x0011|||||87|Role Conflict");
}

}  // namespace
}  // namespace sipua
