/*
 * Drives audio_manager without a sound device: the tests call on_open, on_play and on_capture
 * themselves, where a device would. One job class generates a tone for the play path, the other
 * collects what the capture path delivers. The sound tests announce the device rate with on_open
 * before the first block. Jobs are handed over by address and belong to the test, so each test
 * removes them before it returns.
 */
#include "meeting_engine/audio_manager.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

#include "tone.h"

namespace qelconf {
namespace {

// A 1-kHz tone at 48 kHz that keeps its phase from block to block.
class tone_job final : public if_audio_play_job {
public:
    tone_job(double amplitude, int volume) : amplitude_(amplitude), volume_(volume) {}
    int fill(short* out, unsigned count, int rate) override {
        // t_ runs on while i restarts with each call. At 48000 a period is 48 samples, so a block
        // of any length continues the tone where the last one ended.
        for (unsigned i = 0; i < count; ++i, ++t_) {
            out[i] =
                static_cast<short>(std::lround(amplitude_ * std::sin(2 * M_PI * 1000.0 * double(t_) / rate)));
        }
        return 1;
    }
    int get_volume() override { return volume_; }

private:
    double amplitude_;
    int volume_;
    long t_ = 0;
};

class recording_job final : public if_audio_capture_job {
public:
    void on_capture(const short* data, unsigned count, int rate, float level) override {
        EXPECT_EQ(rate, 48000);
        EXPECT_TRUE(std::isfinite(level));
        samples.insert(samples.end(), data, data + count);
    }
    std::vector<short> samples;
};

TEST(AudioManager, JobPlacesHoldTenPlayAndFiveCaptureJobsOnceEach) {
    audio_manager manager;
    EXPECT_FALSE(manager.has_jobs());
    EXPECT_EQ(manager.add_play_job(nullptr), 0);
    EXPECT_EQ(manager.add_capture_job(nullptr), 0);
    std::vector<tone_job> players(11, tone_job(1000, 100));
    std::vector<recording_job> listeners(6);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(manager.add_play_job(&players[i]), 1) << i;
    EXPECT_EQ(manager.add_play_job(&players[3]), 1) << "already present";
    EXPECT_EQ(manager.add_play_job(&players[10]), 0) << "all taken";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(manager.add_capture_job(&listeners[i]), 1) << i;
    EXPECT_EQ(manager.add_capture_job(&listeners[5]), 0);
    EXPECT_TRUE(manager.has_jobs());

    EXPECT_EQ(manager.remove_play_job(&players[10]), 0);
    EXPECT_EQ(manager.remove_play_job(&players[4]), 1);
    EXPECT_EQ(manager.remove_play_job(&players[4]), 0);
    EXPECT_EQ(manager.add_play_job(&players[10]), 1) << "the freed place";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(manager.remove_capture_job(&listeners[i]), 1);
    // players[4] is already out, so the results are not checked here. One removal must be enough
    // for players[3], although it was added twice, or has_jobs would still be true below.
    for (tone_job& p : players) manager.remove_play_job(&p);
    EXPECT_FALSE(manager.has_jobs());
}

using testing_tone::rms;

TEST(AudioManager, PlayJobsReachTheSpeakerAtTheDeviceRateWithTheirVolume) {
    struct Case {
        unsigned rate;
        int volume;
        double expected_rms;
    };
    for (const Case k : {Case{32000, 50, 8000 / std::sqrt(2)}, Case{32000, 100, 16000 / std::sqrt(2)},
                         Case{16000, 100, 16000 / std::sqrt(2)}}) {
        audio_manager manager;
        manager.on_open(k.rate);
        tone_job job(16000, k.volume);
        manager.add_play_job(&job);
        // Ten milliseconds: 320 samples at 32000, 160 at 16000. The hundred blocks below make one
        // second.
        const unsigned block = k.rate / 100;
        std::vector<std::int16_t> played;
        std::vector<std::int16_t> buffer(block, 0);
        for (int b = 0; b < 100; ++b) {
            manager.on_play(buffer.data(), block);
            played.insert(played.end(), buffer.begin(), buffer.end());
        }
        // Half a decibel is about 6 percent. At volume 50 the peak of 16000 becomes 8000, an RMS
        // of about 5657, and values from about 5340 to 5992 pass.
        EXPECT_NEAR(20 * std::log10(rms(played, played.size() / 2) / k.expected_rms), 0, 0.5) << k.volume;
        EXPECT_EQ(manager.mix_gain(), audio_mixer::unity_gain);
        // Without jobs the speaker gets silence (after the high-pass filter's tail).
        manager.remove_play_job(&job);
        // Each call overwrites the buffer, so the check below sees only the last 10 ms of these
        // 200 ms.
        for (int b = 0; b < 20; ++b) manager.on_play(buffer.data(), block);
        EXPECT_LT(rms(buffer, 0), 1.0);
    }
}

TEST(AudioManager, MicrophoneReachesCaptureJobsAtFortyEightKilohertzThroughTheCanceller) {
    audio_manager manager;
    manager.on_open(32000);
    recording_job listener;
    manager.add_capture_job(&listener);
    std::vector<std::int16_t> block(320);
    long t = 0;
    for (int b = 0; b < 100; ++b) {
        for (std::int16_t& s : block)
            s = static_cast<std::int16_t>(std::lround(3000 * std::sin(2 * M_PI * 700 * double(t++) / 32000)));
        manager.on_capture(block.data(), 320);
    }
    // The canceller holds back its first 4-ms frame and the converter less than one batch.
    EXPECT_GE(listener.samples.size(), 480u * 98);
    // 320 samples at 32000 become 480 at 48000, so 100 blocks give at most 48000 samples. The
    // lower bound of 47040 leaves 20 ms for what is still held back.
    EXPECT_LE(listener.samples.size(), 480u * 100);
    manager.remove_capture_job(&listener);
    const std::size_t before = listener.samples.size();
    manager.on_capture(block.data(), 320);
    EXPECT_EQ(listener.samples.size(), before);
}

}  // namespace
}  // namespace qelconf
