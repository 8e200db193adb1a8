/*
 * Feeds synthetic sound through the echo canceller and the pieces around it, and judges the result
 * mostly by energy ratios in decibels, leaving out the start of a signal where filters settle. In
 * the echo runs audio moves in 4 ms frames: render is pushed first, then the matching capture,
 * then the processed capture is taken out. The filters, the band split and the ducker are also run
 * alone. Filter state carries over between calls, so pieces of a signal must be fed in order and
 * to the same object.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "meeting_engine/dc_filter.h"
#include "meeting_engine/aec_impl.h"
#include "meeting_engine/aec_qmf.h"
#include "meeting_engine/render_ducker.h"
#include "meeting_engine/trace.h"
#include "sound_signals.h"
#include "tone.h"

namespace qelconf {
namespace {

using namespace testing_sound;
using testing_tone::sine;

// Energy of the sinusoid at frequency in s[from, to): 2 |DFT|^2 / length.
double tone_energy(const samples& s, std::size_t from, std::size_t to, double frequency, unsigned rate) {
    // Correlates the range with a cosine and a sine, so the phase of the tone does not matter. For
    // amplitude A over N samples holding whole periods the result is A * A * N / 2, the plain
    // energy of that sine. The range must not be empty, since its length is the divisor.
    double re = 0, im = 0;
    for (std::size_t i = from; i < to; ++i) {
        re += s[i] * std::cos(2 * M_PI * frequency * double(i) / rate);
        im -= s[i] * std::sin(2 * M_PI * frequency * double(i) / rate);
    }
    return 2 * (re * re + im * im) / double(to - from);
}

// Owns one canceller and releases it through `destroy()`. The rate must be one that `create_aec`
// accepts, because the destructor calls through the pointer. It must not be copied: both copies
// would release the same object.
struct canceller {
    explicit canceller(unsigned rate) : aec(static_cast<aec_impl*>(create_aec(rate))) {}
    ~canceller() { aec->destroy(); }
    aec_impl* aec;
};

// Speaker and microphone in lockstep, 4 ms at a time; the processed microphone sound.
samples run(aec_impl& aec, unsigned rate, const samples& render, const samples& capture) {
    // 4 ms: 64 samples at 16000 Hz, 128 at 32000 Hz. A shorter remainder at the end of the capture
    // is not processed.
    const unsigned frame = rate / 250;
    samples out;
    for (std::size_t at = 0; at + frame <= capture.size(); at += frame) {
        aec.push_render(render.data() + at, frame);
        aec.push_capture(capture.data() + at, static_cast<int>(frame));
        std::int16_t* processed = nullptr;
        const unsigned n = aec.take_capture(&processed);
        // The samples are copied out before the next push. The first frame yields n = 0, which
        // makes this an empty range.
        out.insert(out.end(), processed, processed + n);
    }
    return out;
}

TEST(AecFilters, DcFilterRemovesAnOffsetAndPassesSpeech) {
    for (unsigned rate : {8000u, 16000u, 32000u}) {
        dc_filter filter(rate);
        samples s = sine(1000, rate, rate, 8000);
        // Peaks reach 8000 + 5000 = 13000, well inside 16 bits, so the offset itself clips
        // nothing.
        for (std::int16_t& v : s) v = static_cast<std::int16_t>(v + 5000);
        filter.process(s.data(), static_cast<unsigned>(s.size()));
        double mean = 0;
        for (std::size_t i = rate / 2; i < s.size(); ++i) mean += s[i];
        mean /= double(s.size() - rate / 2);
        EXPECT_NEAR(mean, 0, 50) << rate;
        // The divisor is the A * A * N / 2 energy of the sine without the offset, so 0 dB means
        // the tone came through at full level.
        EXPECT_NEAR(db(tone_energy(s, rate / 2, s.size(), 1000, rate) / (8000.0 * 8000 / 2 * (rate / 2))), 0,
                    0.5)
            << rate;
    }
}

TEST(AecFilters, BandSplitSeparatesLowAndHighTonesAndJoinsThemBack) {
    struct Case {
        double frequency;
        bool low;
    };
    for (const Case c : {Case{1000, true}, Case{5000, true}, Case{11000, false}, Case{14000, false}}) {
        const samples in = sine(c.frequency, 32000, 6400, 10000);
        // Each direction keeps its own filter history across the 128-sample calls; one shared
        // state would mix the two signals.
        aec_qmf_state analysis, synthesis;
        samples low(3200), high(3200), back(6400);
        for (std::size_t at = 0; at < in.size(); at += 128) {
            aec_qmf_analysis(in.data() + at, 128, low.data() + at / 2, high.data() + at / 2, analysis);
            aec_qmf_synthesis(low.data() + at / 2, high.data() + at / 2, 64, back.data() + at, synthesis);
        }
        // Each band runs at half of 32000 Hz, so the split lies at 8000 Hz: 5000 belongs to the
        // low band, 11000 to the high one.
        const samples& wanted = c.low ? low : high;
        const samples& other = c.low ? high : low;
        EXPECT_GT(db(energy(wanted, 200, 3200) / (energy(other, 200, 3200) + 1)), 25) << c.frequency;
        // The joined signal is the input through an all-pass: same tone, same level, only its phase
        // moved.
        const double kept = tone_energy(back, 400, back.size(), c.frequency, 32000);
        EXPECT_NEAR(db(kept / tone_energy(in, 400, in.size(), c.frequency, 32000)), 0, 0.2) << c.frequency;
        // `energy - kept` is what remains beside the tone, such as aliasing from the split; it
        // must be more than 1000 times weaker than the tone.
        EXPECT_GT(db(kept / (energy(back, 400, back.size()) - kept + 1)), 30) << c.frequency;
    }
}

TEST(AecCanceller, FirstFrameGivesNothingAndLaterFramesGiveAFrameEach) {
    for (unsigned rate : {16000u, 32000u}) {
        canceller c(rate);
        const unsigned frame = rate / 250;
        const samples block = sine(440, rate, frame * 3, 3000);
        std::int16_t* out = nullptr;
        // The first frame yields no output; after it, two pushed frames give two frames back, and
        // a second take finds the output already drained.
        c.aec->push_capture(block.data(), static_cast<int>(frame));
        EXPECT_EQ(c.aec->take_capture(&out), 0u) << rate;
        c.aec->push_capture(block.data() + frame, static_cast<int>(frame * 2));
        EXPECT_EQ(c.aec->take_capture(&out), 2 * frame) << rate;
        EXPECT_EQ(c.aec->take_capture(&out), 0u) << rate;
    }
    EXPECT_EQ(create_aec(48000), nullptr);
}

TEST(AecCanceller, RemovesADelayedEchoAndThenPassesTheNearEndTalker) {
    constexpr unsigned rate = 32000;
    constexpr std::size_t total = rate * 6;
    constexpr std::size_t far_end_until = rate * 3;
    samples render = speech_like(rate, total, 11);
    std::fill(render.begin() + far_end_until, render.end(), 0);
    // The near-end talker starts when the far end stops, about 10 dB below the echo.
    samples near = speech_like(rate, total, 12);
    std::fill(near.begin(), near.begin() + far_end_until, 0);
    samples capture(total);
    constexpr std::size_t delay = rate * 40 / 1000;
    for (std::size_t i = 0; i < total; ++i) {
        const int echo = i >= delay ? render[i - delay] / 2 : 0;
        // At most 16384 comes from the echo and 10922 from the talker, so the sum fits 16 bits and
        // the cast cannot wrap.
        capture[i] = static_cast<std::int16_t>(echo + near[i] / 3);
    }
    canceller c(rate);
    const samples out = run(*c.aec, rate, render, capture);
    ASSERT_EQ(out.size(), total - rate / 250);
    EXPECT_GT(c.aec->echo_coupling(), 0.0f);

    // The output lags the input by the first frame and the core's block.
    const std::size_t lag = 2 * rate / 250;
    samples aligned(lag, 0);
    aligned.insert(aligned.end(), out.begin(), out.end());
    // `out` is 128 samples short and 256 zeros were put in front, so this cuts the surplus 128
    // samples off the end.
    aligned.resize(total, 0);
    EXPECT_LT(db((energy(aligned, 2 * rate, far_end_until) + 1) / energy(capture, 2 * rate, far_end_until)),
              -15)
        << "echo after two seconds";
    // Measuring starts half a second after the far end stops, long after the last 40 ms of echo,
    // so only the talker is compared.
    EXPECT_NEAR(db(energy(aligned, far_end_until + rate / 2, total - lag) /
                   energy(capture, far_end_until + rate / 2, total - lag)),
                0, 4)
        << "near-end talker";
}

// `lines` is the pointer handed to `set_trace_sink`. The text is copied into a string, so the
// entry does not depend on the buffer after the call.
void record_trace(void* lines, const char* text) {
    static_cast<std::vector<std::string>*>(lines)->push_back(text);
}

TEST(AecCanceller, RenderFarAheadIsTrimmedToAboutTenMillisecondsWithALogLine) {
    constexpr unsigned rate = 16000;
    canceller c(rate);
    const samples ahead = speech_like(rate, rate / 5, 3);  // 200 ms
    c.aec->push_render(ahead.data(), static_cast<unsigned>(ahead.size()));
    std::vector<std::string> lines;
    set_trace_sink(record_trace, &lines);
    const samples render = speech_like(rate, rate * 6 / 10, 4);
    const samples capture = speech_like(rate, rate * 6 / 10, 5);
    std::vector<unsigned> backlog;
    // One render frame goes in per capture frame, so the lead of 3200 samples stays until the
    // canceller trims it.
    for (std::size_t at = 0; at + 64 <= capture.size(); at += 64) {
        c.aec->push_render(render.data() + at, 64);
        c.aec->push_capture(capture.data() + at, 64);
        backlog.push_back(c.aec->render_backlog());
    }
    // Detached before the first ASSERT, which may leave the function and destroy `lines` while the
    // sink still points at it.
    set_trace_sink(nullptr, nullptr);
    ASSERT_EQ(lines.size(), 1u);
    unsigned discarded = 0;
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "aec_buffer: discard %u samples\n", &discarded), 1) << lines[0];
    EXPECT_EQ(lines[0], "aec_buffer: discard " + std::to_string(discarded) + " samples\n");
    // 200 ms ahead, 10 ms (plus the frame being read) kept.
    EXPECT_NEAR(discarded, rate / 5 - rate / 100 - 64, 64);
    const std::size_t half_second = rate / 2 / 64;
    EXPECT_GE(backlog[half_second - 2], unsigned(rate / 5 - 64));
    EXPECT_LE(backlog.back(), rate / 100 + 64);
}

TEST(AecCanceller, ClippedMicrophoneKeepsTheFlagForAsManyFramesAsItsCount) {
    struct Case {
        int clipped_samples;
        int flagged_frames;
    };
    // The expected frames are half the clipped samples, rounded down and at most 5: 8 gives 4, 1
    // gives 0, and 12 and 30 both give 5.
    for (const Case k : {Case{12, 5}, Case{30, 5}, Case{8, 4}, Case{2, 1}, Case{1, 0}}) {
        canceller c(16000);
        const samples quiet = sine(300, 16000, 64, 1000);
        samples loud = quiet;
        for (int i = 0; i < k.clipped_samples; ++i) loud[20 + i] = (i % 2) ? 32767 : -32767;
        for (int f = 0; f < 5; ++f) c.aec->push_capture(quiet.data(), 64);
        c.aec->push_capture(loud.data(), 64);
        int flagged = c.aec->clipping() ? 1 : 0;
        for (int f = 0; f < 8; ++f) {
            c.aec->push_capture(quiet.data(), 64);
            flagged += c.aec->clipping() ? 1 : 0;
        }
        EXPECT_EQ(flagged, k.flagged_frames) << k.clipped_samples;
    }
}

TEST(AecRenderDucker, DucksTheSpeakerOnlyWhenTheNearEndTalksOverEchoAndTheMinimumAllows) {
    struct Case {
        float min_gain;
        float voice_level;
        float coupling;
        double at_most_db;
        double at_least_db;
    };
    const Case cases[] = {
        {1.0f, 50.0f, 0.5f, 0.0, 0.0},      // no capture job: never attenuated
        {0.01f, 50.0f, 0.5f, -5.0, -20.0},  // loud talk over echo: well down
        {0.01f, 50.0f, 0.0f, 0.0, 0.0},     // no echo coupling: nothing to duck
        {0.01f, 0.0f, 0.5f, 0.0, -3.0},     // quiet near end: little
    };
    for (const Case& k : cases) {
        render_ducker ducker(32000);
        ducker.set_min_gain(k.min_gain);
        const samples far = speech_like(32000, 32000 * 4, 31);
        samples speaker(far);
        for (std::size_t at = 0; at + 128 <= speaker.size(); at += 128) {
            ducker.process(speaker.data() + at, 128, k.voice_level, k.coupling);
        }
        // Compares the last two of four seconds, after the gain has had time to settle. The 0.01
        // dB slack below covers rounding, so a case with both limits at 0 demands an unchanged
        // level.
        const double change = db((energy(speaker, 64000, 128000) + 1) / energy(far, 64000, 128000));
        EXPECT_LE(change, k.at_most_db + 0.01) << k.min_gain << " " << k.voice_level << " " << k.coupling;
        EXPECT_GE(change, k.at_least_db - 0.01) << k.min_gain << " " << k.voice_level << " " << k.coupling;
    }
}

TEST(AecCanceller, WithoutAMinimumGainTheSpeakerOnlyPassesTheHighPass) {
    canceller c(32000);
    const samples far = speech_like(32000, 32000, 41);
    samples speaker(far), filtered(far);
    dc_filter reference(32000);
    reference.process(filtered.data(), static_cast<unsigned>(filtered.size()));
    const samples talk = speech_like(32000, 32000, 42);
    for (std::size_t at = 0; at + 128 <= far.size(); at += 128) {
        // The samples are rewritten in place and only then pushed, so the canceller's reference is
        // the sound as played.
        c.aec->process_render(speaker.data() + at, 128);
        c.aec->push_render(speaker.data() + at, 128);
        c.aec->push_capture(talk.data() + at, 128);
    }
    // Exact equality needs the filter state to carry across the 128-sample calls, and 32000 to be
    // a multiple of 128 so that no unfiltered tail is left.
    EXPECT_EQ(speaker, filtered);
}

}  // namespace
}  // namespace qelconf
