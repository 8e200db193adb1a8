// The reliable line: two lines joined through the impairment shim on the test's clock, and
// datagrams made by hand for the receive rules.

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "media_test_support.h"
#include "shim_transfer.h"
#include "peers/udp_shim.h"
#include "sipua/byte_order.h"
#include "sipua/checksums.h"
#include "sipua/ice_paths.h"
#include "sipua/utcp_line.h"

namespace sipua {
namespace {

using bytes = std::vector<uint8_t>;

// A packet of the line made by hand: header, chunks, CRC.
bytes packet(uint16_t sequence, bool data, const std::vector<std::pair<uint16_t, bytes>>& chunks) {
    bytes p = {0x80, uint8_t(data ? 0xFA : 0x7A), uint8_t(sequence), uint8_t(sequence >> 8), 0, 0, 0, 0, 1, 2, 3, 4};
    for (const auto& [type, payload] : chunks) {
        p.push_back(uint8_t((type | payload.size()) >> 8));
        p.push_back(uint8_t(type | payload.size()));
        p.insert(p.end(), payload.begin(), payload.end());
    }
    const uint32_t crc = crc32_compute(p.data(), p.size());
    for (int i = 0; i < 4; ++i) p[4 + i] = uint8_t(crc >> (8 * i));
    return p;
}

bytes data_packet(uint16_t sequence, const std::string& text) {
    return packet(sequence, true, {{0x4000, bytes(text.begin(), text.end())}});
}

class UtcpPair : public ::testing::Test {
protected:
    explicit UtcpPair(const peers::impairment& table = {})
        : to_b(table), to_a(peers::impairment{table.loss, table.duplication, table.reordering, table.delay_ms,
                                               table.seed + 1}) {}

    // One millisecond: both lines pump, what is due arrives (if intact).
    void step() {
        a.pump();
        b.pump();
        for (const bytes& d : to_b.due(time.now()))
            if (utcp_datagram_intact(d.data(), d.size())) b.input(d.data(), d.size());
        for (const bytes& d : to_a.due(time.now()))
            if (utcp_datagram_intact(d.data(), d.size())) a.input(d.data(), d.size());
        time.advance(std::chrono::milliseconds(1));
    }

    manual_media_clock time;
    peers::udp_shim to_b;
    peers::udp_shim to_a;
    shim_transfer a_out{to_b, time};
    shim_transfer b_out{to_a, time};
    utcp_line_impl a{a_out, time.clock};
    utcp_line_impl b{b_out, time.clock};
};

class ImpairedUtcpPair : public UtcpPair {
protected:
    ImpairedUtcpPair() : UtcpPair(peers::impairment{10, 5, 5, 15, 7}) {}
};

TEST_F(ImpairedUtcpPair, TwoThousandMessagesArriveOnceEachAndInOrderThroughLossDuplicatesAndReordering) {
    constexpr uint32_t messages = 2000;
    uint32_t written = 0;
    uint32_t next = 0;
    bool in_order = true;
    bytes pending;
    bytes body;
    for (int ms = 0; ms < 120000 && next < messages; ++ms) {
        while (written < messages) {
            if (pending.empty()) {
                // A length, the message's number, and a body of 20 to 120 bytes.
                const uint16_t body = uint16_t(20 + written % 101);
                pending.resize(2 + 4 + body, uint8_t(written));
                write_be16(pending.data(), uint16_t(4 + body));
                write_be32(pending.data() + 2, written);
            }
            const size_t taken = a.write(pending.data(), pending.size());
            pending.erase(pending.begin(), pending.begin() + long(taken));
            if (!pending.empty()) break;
            ++written;
        }
        step();
        // Each message as its header and then, once all of it is in order, its body.
        for (;;) {
            uint8_t header[2];
            if (body.empty()) {
                if (b.read(header, 2, 1) == 0) break;
                body.resize(read_be16(header));
            }
            if (b.read(body.data(), body.size(), 1) == 0) break;
            in_order = in_order && read_be32(body.data()) == next;
            ++next;
            body.clear();
        }
    }
    EXPECT_EQ(next, messages) << "lost " << to_b.lost() << " of " << to_b.sent();
    EXPECT_TRUE(in_order);
    EXPECT_GT(to_b.lost(), 0u);
    EXPECT_GT(to_b.duplicated(), 0u);
    EXPECT_GT(to_b.reordered(), 0u);
    // A lost data packet went out again under its number.
    std::map<uint16_t, int> sends;
    for (const bytes& d : a_out.wire)
        if (d[1] & 0x80) ++sends[uint16_t(d[2] | d[3] << 8)];
    EXPECT_TRUE(std::any_of(sends.begin(), sends.end(), [](const auto& entry) { return entry.second > 1; }));
    EXPECT_GT(b.stats().duplicate_rate + a.stats().retransmit_rate, 0u) << "the statistics saw it";
}

TEST_F(UtcpPair, TheRetransmissionTimeoutFollowsTheMeasuredRoundTrip) {
    // Joined without delay but pumped every millisecond: acknowledgements come within the
    // acknowledgement interval. The timeout starts at the path's time + 100 and moves towards
    // 1.5 x the sample + 160.
    a_out.path.update_round_trip_time(0);
    a.pump();
    const uint32_t first = a.retransmission_timeout();
    EXPECT_EQ(first, a_out.path.round_trip_time() + 100);
    const bytes block(900, 7);
    for (int ms = 0; ms < 20000; ++ms) {
        a.write(block.data(), block.size());
        step();
        uint8_t sink[1000];
        while (b.read(sink, 1, sizeof sink) > 0) {
        }
    }
    EXPECT_LT(a.retransmission_timeout(), 260u) << "close to 1.5 x the acknowledgement delay + 160";
    EXPECT_GE(a.retransmission_timeout(), 160u);
    EXPECT_LT(a.send_interval(), 16u) << "a clean line sends faster";
}

TEST(UtcpLine, ReceiveRulesForHandMadeDatagrams) {
    manual_media_clock time;
    peers::udp_shim nowhere({});
    shim_transfer out(nowhere, time);
    utcp_line_impl line(out, time.clock);
    const auto give = [&](const bytes& d) {
        if (utcp_datagram_intact(d.data(), d.size())) line.input(d.data(), d.size());
    };
    const auto read_all = [&] {
        std::string text;
        char c;
        while (line.read(reinterpret_cast<uint8_t*>(&c), 1, 1) == 1) text += c;
        return text;
    };
    // +1 and +2 wait for the expected one, then all three are read in order.
    give(data_packet(1, "b"));
    give(data_packet(2, "c"));
    EXPECT_EQ(read_all(), "");
    give(data_packet(0, "a"));
    EXPECT_EQ(read_all(), "abc");

    // 401 ahead of the expected number, a number already delivered, a broken CRC, another
    // payload type, a cut chunk: nothing is read.
    give(data_packet(3 + 401, "x"));
    give(data_packet(1, "y"));
    bytes broken = data_packet(3, "z");
    broken[12 + 2] ^= 1;
    give(broken);
    bytes other_type = data_packet(3, "z");
    other_type[1] = 0xF9;
    EXPECT_FALSE(utcp_datagram_intact(other_type.data(), other_type.size()));
    bytes cut = data_packet(3, "zz");
    cut.pop_back();
    const uint32_t crc = crc32_compute([&] {
        bytes zeroed = cut;
        std::fill(zeroed.begin() + 4, zeroed.begin() + 8, 0);
        return zeroed;
    }().data(), cut.size());
    for (int i = 0; i < 4; ++i) cut[4 + i] = uint8_t(crc >> (8 * i));
    give(cut);
    EXPECT_EQ(line.cut_chunks(), 1u);
    EXPECT_EQ(read_all(), "");
    give(data_packet(3, "d"));
    EXPECT_EQ(read_all(), "d");

    // A 2-byte read with one byte in order takes nothing.
    give(data_packet(4, "e"));
    uint8_t two[2];
    EXPECT_EQ(line.read(two, 2, 1), 0u);
    give(data_packet(5, "f"));
    EXPECT_EQ(line.read(two, 2, 1), 1u);
    EXPECT_EQ(std::string(two, two + 2), "ef");

    // Control data.
    give(packet(0, false, {{0xC000, {0, 9, 'h', 'i'}}}));
    char control[8];
    EXPECT_EQ(line.get_control(reinterpret_cast<uint8_t*>(control), sizeof control), 2u);
    EXPECT_EQ(std::string(control, 2), "hi");
    EXPECT_EQ(line.get_control(reinterpret_cast<uint8_t*>(control), sizeof control), 0u) << "cleared by the read";
}

TEST(UtcpLine, ControlSetTwiceGoesOnceWithOneGenerationAndAnIdleLineSendsNothing) {
    manual_media_clock time;
    peers::udp_shim nowhere({});
    shim_transfer out(nowhere, time);
    utcp_line_impl line(out, time.clock);
    EXPECT_FALSE(line.pump()) << "no data, no acknowledgement due";
    EXPECT_TRUE(out.wire.empty());
    const uint8_t first[] = {1, 2, 3};
    const uint8_t second[] = {4, 5};
    EXPECT_EQ(line.set_control(first, sizeof first), 3u);
    EXPECT_EQ(line.set_control(second, sizeof second), 2u);
    const bytes too_long(201, 0);
    EXPECT_EQ(line.set_control(too_long.data(), too_long.size()), 0u);
    EXPECT_TRUE(line.pump());
    ASSERT_EQ(out.wire.size(), 1u);
    const bytes& sent = out.wire[0];
    ASSERT_EQ(sent.size(), 12u + 2 + 2 + 2);
    EXPECT_EQ(read_be16(sent.data() + 12), 0xC000 | 4);
    EXPECT_EQ(read_be16(sent.data() + 14), 1u) << "one generation";
    EXPECT_EQ(bytes(sent.begin() + 16, sent.end()), (bytes{4, 5}));
    EXPECT_TRUE(utcp_datagram_intact(sent.data(), sent.size()));
    EXPECT_FALSE(line.pump());
    out.path.state = rtp_path::checking;
    line.set_control(first, sizeof first);
    EXPECT_FALSE(line.pump()) << "no connected path";
}

}  // namespace
}  // namespace sipua
