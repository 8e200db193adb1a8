/*
 * Drives the sender with hand-filled queues, a manual clock and a transfer that keeps each
 * datagram instead of sending it. Choosing a codec publishes the wanted format on the matching
 * queue; samples pushed there leave as RTP packets when pump is called. Pacing depends on the
 * clock, so tests alternate between pumping and advancing time. Traffic is counted through the
 * shared statistics record, which the tests read directly.
 */
#include "sipua/rtp_sender.h"

#include <gtest/gtest.h>
#include <vector>

#include "media_test_support.h"

namespace sipua {
namespace {

using namespace std::chrono_literals;
using sender_bytes = std::vector<uint8_t>;

const codec_record& sender_pcmu = pcmu_record;
// G.722 is described with an RTP clock of 8000 although it samples at 16000 Hz, so the capture
// side has to be told 16000.
const codec_record g722{0x47373232, 9, "G722", 8000, nullptr, 1};
const codec_record& sender_h264 = h264_record;

struct recorded_transfer : if_rtp_transfer {
    int send_audio(const uint8_t* data, size_t length) override { return record(audio, data, length); }
    int send_video(const uint8_t* data, size_t length) override { return record(video, data, length); }
    int record(std::vector<sender_bytes>& into, const uint8_t* data, size_t length) {
        // The bytes are copied, so a packet can be examined after later pumps. Returning the full
        // length reports a complete send.
        into.emplace_back(data, data + length);
        return static_cast<int>(length);
    }
    std::vector<sender_bytes> audio;
    std::vector<sender_bytes> video;
};

class RtpSender : public ::testing::Test {
protected:
    RtpSender() {
        // A send queue refuses samples until it has a capacity, so both are opened before any test
        // pushes.
        audio_queue.set_capacity(11);
        video_queue.set_capacity(5);
    }
    void advance(std::chrono::milliseconds by) { media_clock.advance(by); }
    void push(rtp_send_queue& queue, media_kind kind, const sender_bytes& data, uint64_t timestamp) {
        push_sample(queue, kind, data, timestamp);
    }
    media_format format_of(rtp_send_queue& queue) {
        media_format format{};
        format_buffer buffer{&format, sizeof format};
        EXPECT_TRUE(queue.get_format(buffer));
        return format;
    }

    manual_media_clock media_clock;
    const sip_clock& clock = media_clock.clock;
    recorded_transfer transfer;
    rtp_stat_info info{};
    rtp_stat_counter stats{info};
    rtp_send_queue audio_queue;
    rtp_send_queue video_queue;
    // Declared last because it is built from the members above, which are thereby constructed
    // before it and destroyed after it.
    rtp_sender sender{clock, transfer, stats, audio_queue, video_queue};
};

TEST_F(RtpSender, ChoosingACodecTellsTheCaptureSideItsFormat) {
    sender.set_audio_codec(g722);
    EXPECT_EQ(format_of(audio_queue).rate_or_width, 16000u);
    // A second choice replaces the format published for the first.
    sender.set_audio_codec(sender_pcmu);
    const media_format audio = format_of(audio_queue);
    EXPECT_EQ(audio.codec_id, sender_pcmu.codec_id);
    EXPECT_EQ(audio.rate_or_width, 8000u);
    EXPECT_EQ(audio.channels_or_height, 1u);
    sender.set_video_codec(sender_h264);
    const media_format video = format_of(video_queue);
    EXPECT_EQ(video.codec_id, sender_h264.codec_id);
    EXPECT_EQ(video.rate_or_width, 640u);
    EXPECT_EQ(video.channels_or_height, 480u);
}

TEST_F(RtpSender, NothingLeavesBeforeACodecIsChosen) {
    push(audio_queue, media_kind::audio, sender_bytes(160, 0xFF), 0);
    sender.pump();
    EXPECT_TRUE(transfer.audio.empty());
}

TEST_F(RtpSender, AudioFramesGoOutInOrderAndAreCounted) {
    sender.set_audio_codec(sender_pcmu);
    // The first round sets the base for the rates; without it the traffic below would not be
    // measured from time zero of this test.
    stats.update_rates(clock.now());
    for (uint64_t i = 0; i < 5; ++i)
        push(audio_queue, media_kind::audio, sender_bytes(160, uint8_t(i)), (1ull << 32) + i * 160);
    // Ten rounds of 20 ms make 200 ms, more than five frames need; the 1800 ms added later
    // complete the two seconds.
    for (int i = 0; i < 10; ++i) {
        sender.pump();
        advance(20ms);
    }
    ASSERT_EQ(transfer.audio.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        rtp_view view;
        ASSERT_EQ(read_rtp(transfer.audio[i].data(), transfer.audio[i].size(), view), rtp_fault::none);
        EXPECT_EQ(view.header.payload_type, 0);
        EXPECT_EQ(view.header.sequence, i);
        EXPECT_EQ(view.header.timestamp, i * 160);  // the low 32 bits of the sample's time
        EXPECT_EQ(view.payload[0], i);
    }
    advance(1800ms);
    stats.update_rates(clock.now());  // two seconds after the base
    // Five packets over 2000 ms are 2.5 per second, cut to 2. For bytes, 5 * (12 + 160) = 860 over
    // two seconds gives 430, so the RTP header counts as traffic.
    EXPECT_EQ(info.rates[rtp_packets_sent], 2u);
    EXPECT_EQ(info.rates[rtp_bytes_sent], 5u * 172 * 1000 / 2000);
    EXPECT_EQ(info.rates[rtp_audio_bytes_sent], 5u * 172 * 1000 / 2000);
    EXPECT_EQ(info.rates[rtp_video_bytes_sent], 0u);
}

TEST_F(RtpSender, AVideoFramesPacketsAreSpreadOverTime) {
    sender.set_video_codec(sender_h264);
    // A start code and one NAL header byte, followed by 4000 bytes of filler: too much for one
    // packet, and split into five.
    sender_bytes frame = {0, 0, 0, 1, 0x65};
    frame.resize(5 + 4000, 0x11);
    push(video_queue, media_kind::video, frame, 0);
    advance(1000ms);
    for (int i = 0; i < 10; ++i) sender.pump();  // the clock stands still: one packet
    EXPECT_EQ(transfer.video.size(), 1u);
    EXPECT_EQ(sender.backlog(), 4u);
    // The bound of 100 passes ends the loop even if the backlog never drains; the packet count
    // below then fails.
    for (int ms = 0; ms < 100 && sender.backlog() > 0; ++ms) {
        advance(1ms);
        sender.pump();
    }
    EXPECT_EQ(transfer.video.size(), 5u);
    EXPECT_GT(clock.now(), 1003u);  // not back to back
    for (const sender_bytes& packet : transfer.video)
        EXPECT_LE(packet.size(), h264_packetizer::max_rtp_bytes);
}

TEST_F(RtpSender, DigitsReplaceAudioPackets) {
    sender.set_audio_codec(sender_pcmu);
    EXPECT_EQ(sender.send_dtmf("5", 1), 1u);
    // The audio frames set the pace: each one due gives way to an event packet, so three frames
    // yield three packets and no audio.
    for (uint64_t i = 0; i < 3; ++i) push(audio_queue, media_kind::audio, sender_bytes(160, 0xFF), i * 160);
    for (int i = 0; i < 3; ++i) {
        sender.pump();
        advance(20ms);
    }
    ASSERT_EQ(transfer.audio.size(), 3u);
    for (const sender_bytes& packet : transfer.audio) {
        // The mask takes off the marker bit. The packet is 12 header bytes and a 4-byte event,
        // whose first byte, at offset 12, is the digit's code.
        EXPECT_EQ(packet[1] & 0x7F, telephone_event_payload_type);
        EXPECT_EQ(packet.size(), 16u);
        EXPECT_EQ(packet[12], 5);
    }
}

}  // namespace
}  // namespace sipua
