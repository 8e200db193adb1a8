#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "media_test_support.h"
#include "sipua/rtp_reorder_buffer.h"

namespace sipua {
namespace {

using namespace std::chrono_literals;

struct delivery_log : rtp_order::if_callback {
    void deliver(const uint8_t* payload, size_t length, uint16_t sequence, uint8_t,
                 uint32_t timestamp) override {
        sequences.push_back(sequence);
        EXPECT_EQ(length, 1u);
        EXPECT_EQ(payload[0], static_cast<uint8_t>(sequence));  // the payload of this very packet
        EXPECT_EQ(timestamp, sequence * 160u);
    }
    bool accept_new_stream(const rtp_header&, const uint8_t*, size_t) override { return accepts; }

    std::vector<uint16_t> sequences;
    bool accepts = false;
};

// One datagram with a one-byte payload (the sequence number's low byte); the test's reference is
// released at once, as the channel releases its own after the call.
void put_packet(rtp_reorder_buffer& buffer, uint16_t sequence, uint32_t ssrc) {
    net_packet* packet = net_packet::create();
    rtp_header header;
    header.sequence = sequence;
    header.timestamp = sequence * 160u;
    header.ssrc = ssrc;
    write_rtp_header(packet->data, header);
    packet->data[12] = static_cast<uint8_t>(sequence);
    packet->length = 13;
    rtp_view view;
    ASSERT_EQ(read_rtp(packet->data, 13, view), rtp_fault::none);
    buffer.put(*packet, view);
    packet->release();
}

class RtpReorder : public ::testing::Test {
protected:
    void receive(uint16_t sequence, uint32_t ssrc = 1) { put_packet(buffer, sequence, ssrc); }
    void receive_all(std::initializer_list<int> sequences) {
        for (int s : sequences) receive(static_cast<uint16_t>(s));
    }
    void advance(std::chrono::milliseconds by) { media_clock.advance(by); }

    manual_media_clock media_clock;
    const sip_clock& clock = media_clock.clock;
    delivery_log log;
    rtp_reorder_buffer buffer{clock, log};
};

TEST_F(RtpReorder, OrderingCases) {
    struct order_case {
        const char* name;
        std::vector<int> arrivals;
        std::vector<uint16_t> delivered;
        size_t left_pending;
    };
    const order_case cases[] = {
        {"one, three, two", {1, 3, 2}, {1, 2, 3}, 0},
        {"a duplicate after delivery", {1, 2, 2, 3}, {1, 2, 3}, 0},
        {"a duplicate while pending", {1, 3, 3, 2}, {1, 2, 3}, 0},
        {"a late packet", {5, 6, 7, 2}, {5, 6, 7}, 0},
        {"waiting behind a loss", {1, 3, 4}, {1}, 2},
        {"eight behind a loss give up on it", {1, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 3, 4, 5, 6, 7, 8, 9, 10}, 0},
        {"wrap in order", {65534, 65535, 0, 1}, {65534, 65535, 0, 1}, 0},
        {"wrap reordered", {65535, 1, 0, 2}, {65535, 0, 1, 2}, 0},
        {"a jump of ten waits for the stream", {1, 2, 13, 14}, {1, 2}, 0},
    };
    for (const order_case& c : cases) {
        delivery_log fresh_log;
        rtp_reorder_buffer fresh(clock, fresh_log);
        for (int s : c.arrivals) put_packet(fresh, static_cast<uint16_t>(s), 1);
        EXPECT_EQ(fresh_log.sequences, c.delivered) << c.name;
        EXPECT_EQ(fresh.pending(), c.left_pending) << c.name;
    }
}

TEST_F(RtpReorder, AJumpIsFollowedAfterSeventeenPacketsInARow) {
    receive_all({1, 2});
    for (int s = 50; s <= 69; ++s) receive(static_cast<uint16_t>(s));
    // 50 starts the run, 67 is the seventeenth in a row and sets the resync, 68 is taken.
    EXPECT_EQ(log.sequences, (std::vector<uint16_t>{1, 2, 68, 69}));
}

TEST_F(RtpReorder, AfterASecondOfSilenceSevenInARowAreEnough) {
    receive_all({1, 2});
    advance(1001ms);
    for (int s = 50; s <= 59; ++s) receive(static_cast<uint16_t>(s));
    EXPECT_EQ(log.sequences, (std::vector<uint16_t>{1, 2, 58, 59}));
}

TEST_F(RtpReorder, ANewSourceIsFollowedAfterSevenPacketsUnlessTheReceiverTakesItAtOnce) {
    receive_all({1, 2});
    for (int s = 100; s <= 108; ++s) receive(static_cast<uint16_t>(s), 2);
    EXPECT_EQ(log.sequences, (std::vector<uint16_t>{1, 2, 107, 108}));

    log.sequences.clear();
    log.accepts = true;  // a video receiver that sees a parameter set
    receive(300, 3);
    receive(301, 3);
    EXPECT_EQ(log.sequences, (std::vector<uint16_t>{300, 301}));
}

TEST_F(RtpReorder, LossRateIsAveragedOverHalfSecondPeriods) {
    EXPECT_EQ(buffer.loss_rate(), 0u);  // the first call only starts the clock
    for (int s = 0; s < 100; ++s) {
        if (s % 10 != 5 || s > 90) receive(static_cast<uint16_t>(s));  // nine lost: 5, 15 ... 85
    }
    ASSERT_EQ(log.sequences.size(), 91u);
    advance(499ms);
    EXPECT_EQ(buffer.loss_rate(), 0u);  // not yet a period
    advance(1ms);
    // Ninety-nine expected after the first, ninety-one delivered: 80 per mille, averaged with 0.
    EXPECT_EQ(buffer.loss_rate(), 40u);
    for (int s = 100; s < 200; ++s) receive(static_cast<uint16_t>(s));
    advance(500ms);
    EXPECT_EQ(buffer.loss_rate(), 20u);
}

}  // namespace
}  // namespace sipua
