/*
 * Feeds hand-made packets and frames to the receiving ends of audio and video and checks what
 * comes out of the shared read queue. Each test builds a queue first and then a stream or sink
 * that refers to it, so the queue outlives its writer. Popped samples are inspected and then
 * released by the test.
 */
#include <gtest/gtest.h>

#include "sipua/h264_sample_sink.h"
#include "sipua/rtp_audio_istream.h"

namespace sipua {
namespace {

// EXPECT is used because ASSERT cannot return from a function with a result. If get_format fails,
// the caller goes on with a format that started zeroed.
media_format format_of(if_media_sample* sample, media_kind kind) {
    media_format format{};
    format_buffer buffer{&format, sizeof format};
    EXPECT_TRUE(sample->get_format(kind, buffer));
    return format;
}

TEST(RtpAudioIstream, FramesOfTheStreamBecomeSamplesAndEventsDigits) {
    rtp_read_queue queue;
    rtp_audio_istream stream(queue);
    stream.set_stream(8, 0x50434D41, 8000);
    const uint8_t frame[3] = {0xD5, 0xD5, 0x55};
    // Payload type 8 matches set_stream. The timestamp lies 256 below the 32-bit wrap and must
    // come back unchanged.
    stream.deliver(frame, sizeof frame, 1, 8, 0xFFFFFF00);
    stream.deliver(frame, sizeof frame, 2, 0, 160);  // another payload type: not this stream
    // Event 10 is '*', the end bit in the second byte is clear, and the duration is 3 * 256 + 32 =
    // 800. The digit must therefore be readable before any end packet.
    const uint8_t star[4] = {10, 0x0A, 3, 0x20};
    stream.deliver(star, sizeof star, 3, telephone_event_payload_type, 320);

    if_media_sample* sample = queue.pop();
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->size(), 3u);
    EXPECT_EQ(sample->data()[2], 0x55);
    EXPECT_EQ(sample->timestamp(), 0xFFFFFF00u);
    EXPECT_EQ(sample->flags(), 0u);
    const media_format format = format_of(sample, media_kind::audio);
    EXPECT_EQ(format.codec_id, 0x50434D41u);
    EXPECT_EQ(format.rate_or_width, 8000u);
    EXPECT_EQ(format.channels_or_height, 1u);
    sample->release();
    // Neither the packet of type 0 nor the telephone event may have queued a sample.
    EXPECT_EQ(queue.pop(), nullptr);

    char digit = 0;
    EXPECT_EQ(stream.read_dtmf(&digit, 1), 1u);
    EXPECT_EQ(digit, '*');
    rtp_header header;
    EXPECT_FALSE(stream.accept_new_stream(header, frame, sizeof frame));
}

TEST(H264SampleSink, FramesBecomeVideoSamplesWithTheirSizeAndKeyFlag) {
    rtp_read_queue queue;
    h264_sample_sink sink(queue);
    const uint8_t data[6] = {0, 0, 0, 1, 0x65, 0x88};
    // The leading 0, 0, 0, 1 counts towards the expected size of 6.
    sink.put_frame(h264_frame{data, sizeof data, 6000, h264_codec_id, {640, 480}, true});
    if_media_sample* sample = queue.pop();
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->size(), 6u);
    EXPECT_EQ(sample->timestamp(), 6000u);
    EXPECT_EQ(sample->flags(), sample_flag_key);
    const media_format format = format_of(sample, media_kind::video);
    EXPECT_EQ(format.codec_id, h264_codec_id);
    EXPECT_EQ(format.rate_or_width, 640u);
    EXPECT_EQ(format.channels_or_height, 480u);
    sample->release();
}

}  // namespace
}  // namespace sipua
