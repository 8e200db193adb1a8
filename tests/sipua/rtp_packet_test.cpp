/*
 * Checks the RTP header writer against the reader by a round trip, then runs the reader over a
 * table of hand-built datagrams. A helper puts a fixed 12-byte header in front of the bytes under
 * test, so a case varies just the first byte and what follows the header. The reader answers with
 * a fault code and fills a view that points into the caller's buffer.
 */
#include "sipua/rtp_packet.h"

#include <gtest/gtest.h>
#include <vector>

namespace sipua {
namespace {

using bytes = std::vector<uint8_t>;

// The first byte carries the version in its top two bits, then padding (0x20), extension (0x10)
// and a four-bit source count. The header ends at offset 12, where `rest` begins.
bytes datagram(uint8_t first, const bytes& rest) {
    bytes d = {first, 0x80 | 96, 0x12, 0x34, 0, 0, 0x0B, 0xB8, 1, 2, 3, 4};
    for (uint8_t b : rest) d.push_back(b);
    return d;
}

TEST(RtpPacket, WrittenHeaderReadsBack) {
    rtp_header header;
    header.marker = true;
    header.payload_type = 111;
    header.sequence = 65535;
    header.timestamp = 0xDEADBEEF;
    header.ssrc = 0x01020304;
    // Twelve header bytes and two of payload, which is why the view reports a length of 2 starting
    // at data + 12.
    uint8_t data[14] = {};
    write_rtp_header(data, header);
    EXPECT_EQ(data[0], 0x80);
    EXPECT_EQ(data[1], 0x80 | 111);
    EXPECT_EQ(data[4], 0xDE);
    rtp_view view;
    ASSERT_EQ(read_rtp(data, sizeof data, view), rtp_fault::none);
    EXPECT_TRUE(view.header.marker);
    EXPECT_EQ(view.header.payload_type, 111);
    EXPECT_EQ(view.header.sequence, 65535);
    EXPECT_EQ(view.header.timestamp, 0xDEADBEEFu);
    EXPECT_EQ(view.header.ssrc, 0x01020304u);
    EXPECT_EQ(view.payload, data + 12);
    EXPECT_EQ(view.payload_length, 2u);
}

TEST(RtpPacket, LengthsFromTheDatagramAreBoundedBeforeUse) {
    struct fault_case {
        const char* name;
        bytes data;
        rtp_fault fault;
        size_t payload_offset;
        size_t payload_length;
    };
    // 0x8F claims 15 sources, 60 bytes, where 4 follow. One extension word puts the payload at 12
    // + 4 + 4 = 20. The last padding byte counts itself: 2 of 3 bytes leaves 1, while 0 is
    // refused.
    const fault_case cases[] = {
        {"header only", datagram(0x80, {}), rtp_fault::too_short, 0, 0},
        {"version 1", datagram(0x40, {1}), rtp_fault::bad_version, 0, 0},
        {"fifteen sources in a short packet", datagram(0x8F, {1, 2, 3, 4}), rtp_fault::csrc_past_end, 0, 0},
        {"one source, then payload", datagram(0x81, {9, 9, 9, 9, 7}), rtp_fault::none, 16, 1},
        {"extension header cut", datagram(0x90, {0, 0}), rtp_fault::extension_past_end, 0, 0},
        {"extension longer than the packet", datagram(0x90, {0, 0, 0, 9, 1, 2, 3, 4}),
         rtp_fault::extension_past_end, 0, 0},
        {"extension of one word", datagram(0x90, {0, 0, 0, 1, 1, 2, 3, 4, 7, 8}), rtp_fault::none, 20, 2},
        {"padding longer than the payload", datagram(0xA0, {1, 2, 9}), rtp_fault::padding_past_payload, 0, 0},
        {"padding of zero bytes", datagram(0xA0, {1, 2, 0}), rtp_fault::padding_past_payload, 0, 0},
        {"padding of two", datagram(0xA0, {7, 0, 2}), rtp_fault::none, 12, 1},
    };
    for (const fault_case& c : cases) {
        rtp_view view;
        EXPECT_EQ(read_rtp(c.data.data(), c.data.size(), view), c.fault) << c.name;
        // After a fault the view is not looked at; the zero offsets in those rows are fillers.
        if (c.fault != rtp_fault::none) continue;
        EXPECT_EQ(view.payload, c.data.data() + c.payload_offset) << c.name;
        EXPECT_EQ(view.payload_length, c.payload_length) << c.name;
    }
}

}  // namespace
}  // namespace sipua
