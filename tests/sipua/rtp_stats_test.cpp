/*
 * Feeds the statistics counter with traffic and explicit times and reads the results from the
 * record it was built on, then checks the table that finds codecs by payload type. The rates
 * depend on the sequence of rounds, so their test is one continuous story, while each quality case
 * starts from a new counter.
 */
#include "sipua/rtp_stats.h"

#include <gtest/gtest.h>

#include "sipua/rtp_payload_map.h"

namespace sipua {
namespace {

TEST(RtpStats, TheFirstRoundSetsTheBaseThenRatesFollowTheTraffic) {
    rtp_stat_info info{};
    rtp_stat_counter counter(info);
    counter.add(rtp_bytes_received, 5000);  // before the base: not a rate
    counter.update_rates(0);
    EXPECT_EQ(info.rates[rtp_bytes_received], 0u);

    counter.add(rtp_bytes_received, 16000);
    counter.add(rtp_packets_received, 100);
    // The early round leaves the traffic pending and the base at 0: 16000 bytes over the full 2000
    // ms then give 8000.
    counter.update_rates(100);  // too soon: nothing changes
    EXPECT_EQ(info.rates[rtp_bytes_received], 0u);
    counter.update_rates(2000);  // a long round takes the plain average
    EXPECT_EQ(info.rates[rtp_bytes_received], 8000u);
    EXPECT_EQ(info.rates[rtp_packets_received], 50u);

    // A half-second round weighs its own rate by 500/4 of 256 against the old one.
    counter.add(rtp_bytes_received, 8000);
    // 8000 bytes in 500 ms are 16000 per second. Weighted 125 to 131 against the old 8000, that is
    // 3048000 / 256, cut to 11906.
    counter.update_rates(2500);
    EXPECT_EQ(info.rates[rtp_bytes_received], (16000u * 125 + 8000u * 131) / 256);
}

TEST(RtpStats, QualityFollowsTheAudioLossSmoothly) {
    struct quality_case {
        uint32_t loss;
        uint32_t step;
    };
    const quality_case cases[] = {{0, 5},  {1, 4},  {4, 4},  {5, 3},  {14, 3},
                                  {15, 2}, {34, 2}, {35, 1}, {99, 1}, {100, 0}};
    for (const quality_case& c : cases) {
        rtp_stat_info info{};
        rtp_stat_counter counter(info);
        // Without arriving packets the quality would be rated worst whatever the loss.
        info.rates[rtp_packets_received] = 50;
        // The smoothed value is four times the step shown. For step 5 it runs 4, 12, 16, 18, 19,
        // 20; without the added 1 in the rounding it would stick at 19 and show 4.
        for (int i = 0; i < 12; ++i) counter.update_quality(c.loss, 7);  // settles on the step
        EXPECT_EQ(info.quality, c.step) << c.loss;
        EXPECT_EQ(info.audio_loss, c.loss);
        EXPECT_EQ(info.video_loss, 7u);
    }
    rtp_stat_info info{};
    rtp_stat_counter counter(info);
    info.rates[rtp_packets_received] = 50;
    counter.update_quality(0, 0);  // from 4: (4 + 20 + 1) / 2 = 12
    EXPECT_EQ(info.quality, 3u);
    info.rates[rtp_packets_received] = 0;  // nothing arriving counts as the worst
    counter.update_quality(0, 0);          // (12 + 0 + 1) / 2 = 6
    EXPECT_EQ(info.quality, 1u);
}

TEST(RtpPayloadMap, LooksUpByPayloadTypeAndHoldsTwenty) {
    rtp_payload_map map;
    for (uint32_t pt = 0; pt < rtp_payload_map::capacity; ++pt) {
        EXPECT_TRUE(map.add(codec_record{0x1000 + pt, 96 + pt, "x", 8000, nullptr, 1}));
    }
    // The payload type is new, so it is the full table that refuses it.
    EXPECT_FALSE(map.add(codec_record{1, 1, "y", 8000, nullptr, 1}));
    ASSERT_NE(map.find(100), nullptr);
    EXPECT_EQ(map.find(100)->codec_id, 0x1004u);
    EXPECT_EQ(map.find(97)->codec_id, 0x1001u);
    EXPECT_EQ(map.find(95), nullptr);
    map.clear();
    EXPECT_EQ(map.find(97), nullptr);
}

}  // namespace
}  // namespace sipua
