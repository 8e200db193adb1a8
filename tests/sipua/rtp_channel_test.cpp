#include "sipua/rtp_channel.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "media_test_support.h"

namespace sipua {
namespace {

using namespace std::chrono_literals;
using channel_bytes = std::vector<uint8_t>;

const codec_record& channel_pcmu = pcmu_record;
const codec_record& channel_h264 = h264_record;

// Hands each datagram to the far channel as its receive thread would, optionally dropping some.
struct wire : if_rtp_transfer {
    int send_audio(const uint8_t* data, size_t length) override { return carry(data, length); }
    int send_video(const uint8_t* data, size_t length) override { return carry(data, length); }
    int carry(const uint8_t* data, size_t length) {
        net_packet* packet = net_packet::create();
        std::memcpy(packet->data, data, length);
        packet->length = static_cast<int32_t>(length);
        if (far) far->receive(*packet);
        packet->release();
        return static_cast<int>(length);
    }
    rtp_channel* far = nullptr;
};

// A 352x288 baseline sequence parameter set, a picture parameter set and an IDR slice.
channel_bytes key_frame() {
    channel_bytes frame = {0, 0, 0, 1, 0x67, 0x42, 0xC0, 0x1E, 0xD9, 0x01, 0x60, 0x96, 0x40,
                           0, 0, 0, 1, 0x68, 0xCE, 0x3C, 0x80, 0,    0,    0,    1,    0x65};
    for (int i = 0; i < 2500; ++i) frame.push_back(static_cast<uint8_t>(i % 200 + 20));
    return frame;
}

class RtpChannel : public ::testing::Test {
protected:
    RtpChannel() {
        for (rtp_channel* c : {&near, &far}) {
            c->audio_payloads().add(channel_pcmu);
            c->video_payloads().add(channel_h264);
            c->audio_send_queue().set_capacity(11);
            c->video_send_queue().set_capacity(5);
        }
        to_far.far = &far;
        near.set_audio_codec(channel_pcmu);
        near.set_video_codec(channel_h264);
    }
    void run(int rounds) {
        for (int i = 0; i < rounds; ++i) {
            near.periodic();
            far.periodic();
            media_clock.advance(1ms);
        }
    }
    void push(rtp_send_queue& queue, media_kind kind, const channel_bytes& data, uint64_t timestamp) {
        push_sample(queue, kind, data, timestamp);
    }

    manual_media_clock media_clock;
    const sip_clock& clock = media_clock.clock;
    rtp_stat_info near_info{};
    rtp_stat_info far_info{};
    rtp_stat_counter near_stats{near_info};
    rtp_stat_counter far_stats{far_info};
    wire to_far;
    wire to_nowhere;
    rtp_channel near{clock, near_stats, to_far};
    rtp_channel far{clock, far_stats, to_nowhere};
};

TEST_F(RtpChannel, AudioVideoAndDigitsReachTheFarEndsQueues) {
    ASSERT_EQ(near.send_dtmf("12#", 3), 3u);
    for (uint64_t i = 0; i < 60; ++i) {
        push(near.audio_send_queue(), media_kind::audio, channel_bytes(160, static_cast<uint8_t>(i)),
             i * 160);
        if (i % 3 == 0 && i < 12) push(near.video_send_queue(), media_kind::video, key_frame(), 0);
        run(20);
    }
    char digits[8] = {};
    ASSERT_EQ(far.read_dtmf(digits, sizeof digits), 3u);
    EXPECT_EQ(std::string(digits, 3), "12#");

    // Each digit took seven frames and its gap two: the rest arrived as audio, in order.
    size_t frames = 0;
    int previous = -1;
    while (if_media_sample* s = far.audio_read_queue().pop()) {
        EXPECT_GT(int(s->data()[0]), previous);
        previous = s->data()[0];
        EXPECT_EQ(s->codec_id(), channel_pcmu.codec_id);
        ++frames;
        s->release();
    }
    EXPECT_EQ(frames, 60u - 21);

    // Four frames sent; the last is closed only by a next one, so three come out whole.
    size_t videos = 0;
    while (if_media_sample* s = far.video_read_queue().pop()) {
        EXPECT_EQ(s->size(), key_frame().size());
        EXPECT_EQ(std::memcmp(s->data(), key_frame().data(), s->size()), 0);
        EXPECT_EQ(s->flags(), sample_flag_key);
        ++videos;
        s->release();
    }
    EXPECT_EQ(videos, 3u);
    EXPECT_GT(far_info.rates[rtp_audio_bytes_received], 0u);
    EXPECT_GT(far_info.rates[rtp_video_bytes_received], 0u);
    EXPECT_EQ(far_info.audio_loss, 0u);
    // Three rounds (0, 500 and 1000 ms): nothing yet, then two without loss climb from 4 to 16.
    EXPECT_EQ(far_info.quality, 4u);
    EXPECT_EQ(far.malformed(), 0u);
}

TEST_F(RtpChannel, DatagramsThatDoNotHoldTogetherAreCountedAndUnknownTypesIgnored) {
    const channel_bytes cases[] = {
        {0x80, 0x00, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1},                // header only
        {0x8F, 0x00, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 3, 4},    // fifteen sources in four bytes
        {0xA0, 0x00, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 3, 200},  // padding past the payload
    };
    for (const channel_bytes& c : cases) to_far.carry(c.data(), c.size());
    EXPECT_EQ(far.malformed(), 3u);
    const channel_bytes unknown = {0x80, 0x22, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 7};
    to_far.carry(unknown.data(), unknown.size());
    EXPECT_EQ(far.malformed(), 3u);
    EXPECT_EQ(far.audio_read_queue().pop(), nullptr);
}

}  // namespace
}  // namespace sipua
