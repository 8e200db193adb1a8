/*
 * Runs the core block by block, with the capture rewritten in place and a render block of the same
 * length beside it, and checks what the core reports and how much energy it leaves. The first
 * block only primes it, and later output lags its input by one block. Delay is counted in blocks,
 * with -1 for none found.
 */
#include "meeting_engine/aec_core.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "sound_signals.h"

namespace qelconf {
namespace {

// 64 samples, or 4 ms at 16000 Hz, since ten blocks make the 40 ms echo delay used below.
constexpr int block = aec_core::block;

using namespace testing_sound;

TEST(AecCore, FirstBlockOnlyPrimesTheCore) {
    aec_core core;
    std::vector<std::int16_t> x = white_noise(1, block, 3000);
    const std::vector<std::int16_t> render = white_noise(2, block, 3000);
    const std::vector<std::int16_t> before = x;
    EXPECT_FALSE(core.process(x.data(), render.data(), false));
    EXPECT_EQ(x, before);
    EXPECT_TRUE(core.process(x.data(), render.data(), false));
}

TEST(AecCore, SilentRenderFindsNoDelayAndPassesTheUpperBand) {
    aec_core core;
    const std::vector<std::int16_t> capture = white_noise(3, 400 * block, 2000);
    const std::int16_t silence[block] = {};
    float previous_h = 0;
    for (int b = 0; b < 400; ++b) {
        std::int16_t x[block];
        std::copy_n(capture.begin() + b * block, block, x);
        core.process(x, silence, false);
        EXPECT_EQ(core.delay(), -1);
        EXPECT_EQ(core.echo_level(), 0.0f);
        // With a silent render this gain may rise or hold but not fall, and after 400 blocks it
        // has settled near 1.2.
        EXPECT_GE(core.upper_band_gain(), previous_h) << b;
        previous_h = core.upper_band_gain();
    }
    EXPECT_NEAR(core.upper_band_gain(), 1.2f, 0.01f);
}

TEST(AecCore, NoiseSuppressionRemovesSteadyNoiseButKeepsANewLouderTone) {
    constexpr int blocks = 400;
    const std::vector<std::int16_t> background = white_noise(4, blocks * block, 300);
    std::vector<std::int16_t> capture(background);
    constexpr int tone_from = 250;
    for (std::size_t i = tone_from * block; i < capture.size(); ++i) {
        capture[i] = static_cast<std::int16_t>(capture[i] +
                                               std::lround(6000 * std::sin(2 * M_PI * 1000 * i / 16000.0)));
    }
    std::vector<std::int16_t> out(capture);
    aec_core core;
    const std::int16_t silence[block] = {};
    for (int b = 0; b < blocks; ++b) core.process(out.data() + b * block, silence, false);
    // The output is one block late (overlap-add).
    const auto level_db = [&](int from, int to) {
        // `level_db(200, 249)` compares output blocks 201 to 249 with input blocks 200 to 248,
        // which keeps out the tone starting in block 250. The shift is also why the last range
        // ends at `blocks - 1`: one more would read past the end of `out`.
        return db(energy(out, (from + 1) * block, (to + 1) * block) /
                  energy(capture, from * block, to * block));
    };
    EXPECT_LT(level_db(200, tone_from - 1), -6.0) << "steady background noise";
    EXPECT_NEAR(level_db(tone_from + 20, blocks - 1), 0.0, 1.0) << "tone over the noise";
}

TEST(AecCore, EchoOfTheRenderIsSuppressed) {
    constexpr int blocks = 16000 * 4 / block;  // 4 s
    constexpr int echo_delay = 10 * block;     // 40 ms
    const std::vector<std::int16_t> render = white_noise(5, blocks * block, 4000);
    std::vector<std::int16_t> capture(render.size());
    for (std::size_t i = echo_delay; i < capture.size(); ++i) capture[i] = render[i - echo_delay] / 2;
    std::vector<std::int16_t> out(capture);
    aec_core core;
    for (int b = 0; b < blocks; ++b) core.process(out.data() + b * block, render.data() + b * block, false);
    EXPECT_GE(core.delay(), 9);
    EXPECT_LE(core.delay(), 11);
    EXPECT_GT(core.echo_level(), 0.0f);
    // Only the second half is judged, which gives the core two seconds to adapt; -20 dB is a
    // hundredth of the echo energy.
    const std::size_t from = capture.size() / 2;
    const double reduction = db(energy(out, from, out.size()) / energy(capture, from, capture.size()));
    EXPECT_LT(reduction, -20.0);
}

}  // namespace
}  // namespace qelconf
