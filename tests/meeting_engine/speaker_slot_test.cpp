/*
 * Checks how the audio and video queues buffer, hand out and drop media, with real Opus packets
 * for sound and filler bytes for pictures. Ownership of a sample differs by call: one accepted by
 * push() or given to push_encoded() is no longer the test's to release, while one that push()
 * refused or that went to push_local() still is.
 */
#include "meeting_engine/speaker_slot.h"

#include <gtest/gtest.h>
#include <vector>

#include "meeting_engine/avcodec_factory.h"
#include "tone.h"

namespace qelconf {
namespace {

// Opus packets of a 440-Hz tone at 48 kHz with the samples each carries.
struct opus_packet {
    std::vector<std::uint8_t> bytes;
    int samples;
};

std::vector<opus_packet> opus_tone(int packets) {
    if_audio_encoder* encoder = avcodec_factory()->new_audio_encoder(fourcc_opus);
    audio_codec_params params;
    params.channels = 1;
    params.sample_rate = 48000;
    EXPECT_TRUE(encoder->open(&params));
    std::vector<opus_packet> out;
    const std::vector<short> tone = testing_tone::sine(440, 48000, 480u * 400);
    // One push need not yield exactly one packet, so the encoder is drained after each 10 ms
    // block. The 4 s of tone bound the loop if too few packets come, and the bytes are copied out
    // before the next encode() call.
    for (std::size_t at = 0; static_cast<int>(out.size()) < packets && at + 480 <= tone.size(); at += 480) {
        encoder->push(tone.data() + at, 480);
        while (const audio_encoder_output* packet = encoder->encode())
            out.push_back({{packet->data, packet->data + packet->bytes}, packet->samples});
    }
    encoder->release();
    return out;
}

if_media_sample* sample_of(const opus_packet& p) {
    return make_sample(p.bytes.data(), static_cast<unsigned>(p.bytes.size()), 0, fourcc_opus, 0);
}

TEST(AudioStreamPlay, BuffersFortyMillisecondsBeyondThePullAndRebuffersWhenDry) {
    AudioStreamPlay player;
    ASSERT_TRUE(player.open_decoder());
    const std::vector<opus_packet> packets = opus_tone(12);
    ASSERT_EQ(packets.size(), 12u);
    std::vector<short> out(480, 7);
    int decoded = 0;
    std::size_t next = 0;
    // 2400 samples are 50 ms at 48 kHz: the 40 ms reserve (1920) plus the 10 ms pull (480). With
    // packets of 960 samples, two make 1920 and still buffer; the third makes 2880 and starts
    // playback.
    while (decoded + packets[next].samples <= 2400) {
        decoded += packets[next].samples;
        ASSERT_TRUE(player.push(sample_of(packets[next++])));
        EXPECT_EQ(player.fill(out.data(), 480, 48000), 0) << decoded << " decoded";
    }
    EXPECT_EQ(player.played(), 0u) << "nothing played while buffering";
    decoded += packets[next].samples;
    ASSERT_TRUE(player.push(sample_of(packets[next++])));
    ASSERT_EQ(player.fill(out.data(), 480, 48000), 1) << "more than 2400 decoded";
    EXPECT_GT(testing_tone::rms(out, 0), 1000);
    EXPECT_EQ(player.played(), 480u);

    // The queue runs dry: the last partial block is zero-filled and buffering starts again.
    int ones = 0;
    while (player.fill(out.data(), 480, 48000) == 1) ++ones;
    EXPECT_GT(ones, 0);
    EXPECT_EQ(player.played(), static_cast<std::uint64_t>(decoded)) << "every decoded sample, no filler";
    ASSERT_TRUE(player.push(sample_of(packets[next++])));
    EXPECT_EQ(player.fill(out.data(), 480, 48000), 0) << "rebuffering";
}

TEST(AudioStreamPlay, KeepsAtMostThirtyOnePacketsAndAFlushRestartsBuffering) {
    AudioStreamPlay player;
    const std::vector<opus_packet> packets = opus_tone(1);
    for (std::size_t i = 0; i < AudioStreamPlay::queue_limit; ++i)
        ASSERT_TRUE(player.push(sample_of(packets[0])));
    if_media_sample* extra = sample_of(packets[0]);
    EXPECT_FALSE(player.push(extra));
    extra->release();
    player.flush();
    EXPECT_EQ(player.queued(), 0u);
}

TEST(VideoStreamPlay, HandsOutLocalPicturesCutsAtKeyFramesAndRefusesShortPictures) {
    VideoStreamPlay video;
    render_frame frame{};
    EXPECT_EQ(video.get_frame(&frame), 0);
    const std::vector<std::uint8_t> bytes(64 * 48 * 3 / 2, 9);
    if_media_sample* local =
        make_sample(bytes.data(), static_cast<unsigned>(bytes.size()), 5, fourcc_i420, 0);
    const video_format format{fourcc_i420, 64, 48, 0};
    local->set_attribute(attribute_video_format, &format, sizeof format);
    video.push_local(local);
    video.push_local(local);
    video.push_local(local);
    EXPECT_EQ(video.queued(), 2u) << "the self-view keeps two";
    ASSERT_EQ(video.get_frame(&frame), 1);
    EXPECT_EQ(frame.kind, render_kind_i420);
    // Width sits in the upper 16 bits and height in the lower. The planes lie back to back: 64 x
    // 48 = 3072 bytes of Y, then 32 x 24 = 768 each for U and V, 4608 in all.
    EXPECT_EQ(frame.i420.size, 64u << 16 | 48);
    EXPECT_EQ(frame.i420.u, frame.i420.y + 64 * 48);
    EXPECT_EQ(frame.i420.v, frame.i420.u + 32 * 24);
    local->release();
    video.flush();

    // A picture shorter than its format is never handed out.
    if_media_sample* short_one = make_sample(bytes.data(), 100, 5, fourcc_i420, 0);
    // The format still claims 64 x 48, which needs 4608 bytes, against the 100 given.
    short_one->set_attribute(attribute_video_format, &format, sizeof format);
    video.push_local(short_one);
    short_one->release();
    EXPECT_EQ(video.get_frame(&frame), 0);

    // Eight pictures without the key flag, then one with it: the arriving key frame cuts the
    // backlog to key_frame_keeps, and is itself the extra one in the count.
    for (int i = 0; i < 8; ++i) video.push_encoded(make_sample(bytes.data(), 10, i, fourcc_h264, 0));
    video.push_encoded(make_sample(bytes.data(), 10, 8, fourcc_h264, 1));
    EXPECT_EQ(video.queued(), VideoStreamPlay::key_frame_keeps + 1);
}

}  // namespace
}  // namespace qelconf
