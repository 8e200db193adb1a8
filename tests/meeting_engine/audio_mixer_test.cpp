/*
 * Checks the mixer's arithmetic block by block, and the lookup of a device by name. The jobs here
 * return fixed waveforms, so each output sample and each step of the gain can be worked out by
 * hand. A mixer keeps its gain from one mix call to the next, so the order of the calls matters
 * and a test that needs the full gain starts with a new mixer.
 */
#include "meeting_engine/audio_mixer.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "meeting_engine/audio_device_name.h"

namespace qelconf {
namespace {

// A source of a fixed waveform at a fixed volume.
class fixed_job final : public if_audio_play_job {
public:
    fixed_job(std::vector<short> wave, int volume) : wave_(std::move(wave)), volume_(volume) {}
    int fill(short* out, unsigned count, int rate) override {
        EXPECT_EQ(rate, 48000);
        // The wave starts again at index 0 in each call and repeats, so a wave of one value is a
        // constant level. It must not be empty, because its size is the divisor.
        for (unsigned i = 0; i < count; ++i) out[i] = wave_[i % wave_.size()];
        return 1;
    }
    int get_volume() override { return volume_; }

private:
    std::vector<short> wave_;
    int volume_;
};

class silent_job final : public if_audio_play_job {
public:
    // Returning 0 tells the mixer that this job has nothing to play; the buffer stays untouched.
    int fill(short*, unsigned, int) override { return 0; }
    int get_volume() override { return 100; }
};

std::vector<short> sine_wave(double amplitude) {
    // Ten whole periods of 48 samples, so a block that starts again at index 0 joins the previous
    // one without a jump.
    std::vector<short> w(480);
    for (unsigned i = 0; i < w.size(); ++i)
        w[i] = static_cast<short>(std::lround(amplitude * std::sin(2 * M_PI * i / 48.0)));
    return w;
}

TEST(AudioMixer, TwoFullScaleJobsLowerTheGainPerOverloadedSampleAndNeverWrap) {
    fixed_job a(std::vector<short>{32767}, 100), b(std::vector<short>{32767}, 100);
    if_audio_play_job* jobs[10] = {&a, nullptr, &b};
    audio_mixer mixer;
    std::int16_t out[audio_mixer::block];
    // 65534 x g / 512 stays above 29490 down to g = 231: one step per sample from 512 to 230.
    const int after_block[] = {230, 231, 230, 231};
    // The first block needs 282 samples to come down to 230. The second stays under the limit
    // throughout and ends one step up, at 231. In the third, 65534 x 231 / 512 = 29567 is over the
    // limit again, which costs a step, and a block with an overload gets no step up. So the gain
    // swings between the two values.
    for (int expected : after_block) {
        ASSERT_TRUE(mixer.mix(jobs, 10, out));
        EXPECT_EQ(mixer.mix_gain(), expected);
        // At full gain the sum 65534 would wrap to -2 in 16 bits; it has to saturate instead.
        for (std::int16_t s : out) ASSERT_GT(s, 0);
    }
    // Full-scale sines of both signs: the first samples saturate, none change sign.
    fixed_job c(sine_wave(32767), 100), d(sine_wave(32767), 100);
    if_audio_play_job* waves[2] = {&c, &d};
    audio_mixer fresh;
    ASSERT_TRUE(fresh.mix(waves, 2, out));
    const std::vector<short> wave = sine_wave(32767);
    for (unsigned i = 0; i < audio_mixer::block; ++i) {
        // Both jobs start at index 0, so out[i] belongs to wave[i]. Zero crossings have no sign to
        // compare.
        if (wave[i] != 0) {
            EXPECT_EQ(out[i] > 0, wave[i] > 0) << i;
        }
    }
    EXPECT_LT(fresh.mix_gain(), audio_mixer::unity_gain);
}

TEST(AudioMixer, ALoudMixThatStaysUnderTheLimitRaisesTheGainAgain) {
    fixed_job a(std::vector<short>{32767}, 100), b(std::vector<short>{32767}, 100);
    if_audio_play_job* loud[2] = {&a, &b};
    audio_mixer mixer;
    std::int16_t out[audio_mixer::block];
    mixer.mix(loud, 2, out);
    ASSERT_EQ(mixer.mix_gain(), 230);
    // 2 x 5000 is loud (above 3200) in every sample, far below the limit: one step per block.
    fixed_job c(std::vector<short>{5000}, 100), d(std::vector<short>{5000}, 100);
    if_audio_play_job* moderate[2] = {&c, &d};
    for (int block = 1; block <= 3; ++block) {
        mixer.mix(moderate, 2, out);
        EXPECT_EQ(mixer.mix_gain(), 230 + block);
    }
    // Quiet mixes (96 loud samples or fewer) leave it.
    std::vector<short> mostly_quiet(480, 100);
    for (int i = 0; i < 96; ++i) mostly_quiet[i] = 4000;
    // The second job adds only zeros but reports a filled block, so the mix still has two sources.
    fixed_job e(mostly_quiet, 100), f(std::vector<short>{0}, 100);
    if_audio_play_job* quiet[2] = {&e, &f};
    mixer.mix(quiet, 2, out);
    EXPECT_EQ(mixer.mix_gain(), 233);
}

TEST(AudioMixer, VolumesScaleASingleSourceAndLeaveTheGain) {
    struct Case {
        int volume;
        double factor;
    };
    // Volumes outside 0 to 100 act like the nearest end: 250 plays like 100 and -5 like 0. Volume
    // 0 still counts as a mixed block, so mix returns true.
    for (const Case k : {Case{50, 0.5}, Case{100, 1.0}, Case{250, 1.0}, Case{0, 0.0}, Case{-5, 0.0}}) {
        const std::vector<short> wave = sine_wave(20000);
        fixed_job job(wave, k.volume);
        silent_job idle;
        if_audio_play_job* jobs[3] = {&idle, &job, nullptr};
        audio_mixer mixer;
        std::int16_t out[audio_mixer::block];
        ASSERT_TRUE(mixer.mix(jobs, 3, out)) << k.volume;
        for (unsigned i = 0; i < audio_mixer::block; ++i)
            EXPECT_NEAR(out[i], wave[i] * k.factor, 1.0) << k.volume;
        EXPECT_EQ(mixer.mix_gain(), audio_mixer::unity_gain);
    }
    silent_job idle;
    if_audio_play_job* nothing[2] = {&idle, nullptr};
    audio_mixer mixer;
    std::int16_t out[audio_mixer::block];
    // An idle job and an empty place together give no sound, which mix reports with false.
    EXPECT_FALSE(mixer.mix(nothing, 2, out));
}

TEST(AudioDeviceName, MatchesIgnoringAsciiCaseOverThirtyOneCharacters) {
    const std::vector<std::wstring> devices = {L"Built-in Audio Analog Stereo",
                                               L"USB Headset Microphone Mono In", L"Ärger Mic",
                                               L"Conference Room Speakerphone 12"};
    struct Case {
        const wchar_t* name;
        int index;
    };
    // Only the first 31 characters count, but within them the whole name must agree: a shorter
    // beginning such as "USB Headset" finds nothing, and a leading space is not skipped. Empty and
    // null names give -1.
    const Case cases[] = {
        {L"usb headset microphone mono in", 1},
        {L"BUILT-IN AUDIO ANALOG STEREO", 0},
        // 40 characters whose first 31 are a device's whole name.
        {L"Conference Room Speakerphone 12 (backup)", 3},
        {L"Conference Room Speakerphone 1", -1},
        {L"ärger mic", -1},  // only A-Z are folded
        {L"Ärger Mic", 2},
        {L"USB Headset", -1},
        {L" USB Headset Microphone Mono In", -1},
        {L"", -1},
        {nullptr, -1},
    };
    for (const Case& c : cases) {
        // A failure prints the length of the name. The null case needs its own branch, because a
        // wstring cannot be built from a null pointer.
        EXPECT_EQ(find_audio_device(c.name, devices), c.index) << (c.name ? std::wstring(c.name).size() : 0);
    }
}

}  // namespace
}  // namespace qelconf
