/*
 * Checks the building blocks of the echo canceller one at a time: the 128-point transform against
 * its definition, the delay choice on hand-made cost tables and on random blocks, and the noise
 * and echo stages on flat spectra. With a flat spectrum the input is the same in every bin, so
 * looking at one bin is enough. Spectrum, magnitude and power are passed side by side and have to
 * agree, power being the square of magnitude.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <numbers>
#include <random>

#include "meeting_engine/aec_delay_estimator.h"
#include "meeting_engine/aec_echo_stage.h"
#include "meeting_engine/aec_noise_estimator.h"
#include "meeting_engine/aec_rdft.h"

namespace qelconf {
namespace {

TEST(AecRdft, MatchesTheDefinitionAndTheInverseGivesSixtyFourTimesTheSignal) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-1000, 1000);
    float in[128];
    for (float& v : in) v = value(random);
    aec_spectrum spectrum;
    aec_rdft_forward(in, spectrum);
    // Bins 0 and 64 are the two ends of the real transform, where the sine terms vanish.
    for (int k : {0, 1, 17, 63, 64}) {
        double re = 0, im = 0;
        for (int n = 0; n < 128; ++n) {
            re += in[n] * std::cos(2 * std::numbers::pi * k * n / 128);
            im -= in[n] * std::sin(2 * std::numbers::pi * k * n / 128);
        }
        EXPECT_NEAR(spectrum.re[k], re, 0.05) << k;
        EXPECT_NEAR(spectrum.im[k], im, 0.05) << k;
    }
    float back[128];
    aec_rdft_inverse(spectrum, back);
    // The inverse does not divide by the length, so a round trip multiplies the signal by 128 / 2
    // = 64, and whoever uses the pair has to divide that out.
    for (int n = 0; n < 128; ++n) EXPECT_NEAR(back[n], 64 * in[n], 0.5) << n;
}

using estimator = aec_delay_estimator;

// One call of `decide` and its expected result. A `best` of -1 means no candidate, and a `highest`
// of 0 stands for the estimator's starting cost. Neighbour costs belong to the delay one block
// shorter.
struct DecisionCase {
    const char* name;
    int delay, threshold;
    int best, best_cost, best_neighbour_cost;
    int delay_cost, delay_neighbour_cost;
    int highest;
    int best_weight;
    int want_delay, want_threshold;
};

TEST(AecDelayEstimator, ReplacesADelayOnlyWhenTheSpreadExceedsTheThresholdAndTheCandidateCostsLess) {
    // The spread is the highest cost minus the best one: 409600 - 1000 = 408600. From 16384 the
    // threshold rises by 392216 / 64 = 6128 to 22512; from 81900 it would reach 87004 and stops at
    // 81920. Costs are compared in pairs: 1000 + 3000 beats 1200 + 3000, but 1000 + 9000 does not.
    const DecisionCase cases[] = {
        // No candidate below the starting cost: nothing changes.
        {"no candidate", 5, 16384, -1, 0, 0, 409600, 409600, 0, 1, 5, 16384},
        {"candidate is the delay", 5, 16384, 5, 1000, 2000, 1000, 2000, 409600, 3, 5, 16384},
        // Spread 408600 > T: T moves by 1/64 of the difference, capped at 81920.
        {"first delay", -1, 16384, 9, 1000, 409600, 0, 0, 409600, 2, 9, 16384 + (408600 - 16384) / 64},
        {"delay 0 is replaced", 0, 81900, 9, 1000, 409600, 409600, 0, 409600, 2, 9, 81920},
        {"cheaper pair wins", 5, 16384, 9, 1000, 3000, 1200, 3000, 409600, 2, 9,
         16384 + (408600 - 16384) / 64},
        // The candidate alone is cheaper, but not with its younger neighbour.
        {"dearer pair loses", 5, 16384, 9, 1000, 9000, 1200, 3000, 409600, 2, 5,
         16384 + (408600 - 16384) / 64},
        // Spread 20000 is neither above T nor above (T + 16384) / 2 = 23192.
        {"small spread", 5, 30000, 9, 1000, 3000, 1200, 3000, 21000, 3, 5, 30000},
        // Spread 26000 lies between (T + 16384) / 2 and T: T drops by 32 x the candidate's weight.
        {"middle spread", 5, 30000, 9, 1000, 3000, 1200, 3000, 27000, 3, 5, 30000 - 96},
    };
    for (const DecisionCase& c : cases) {
        std::int32_t costs[estimator::history];
        int weights[estimator::history] = {};
        std::fill(std::begin(costs), std::end(costs), c.highest == 0 ? estimator::initial_cost : c.highest);
        if (c.best >= 0) {
            costs[c.best] = c.best_cost;
            if (c.best > 0) costs[c.best - 1] = c.best_neighbour_cost;
            weights[c.best] = c.best_weight;
        }
        // Delay 0 has no younger neighbour and -1 is no index at all, so for both the table keeps
        // its filled value.
        if (c.delay > 0) {
            costs[c.delay] = c.delay_cost;
            costs[c.delay - 1] = c.delay_neighbour_cost;
        }
        const estimator::decision got = estimator::decide(c.delay, c.threshold, costs, weights);
        EXPECT_EQ(got.delay, c.want_delay) << c.name;
        EXPECT_EQ(got.threshold, c.want_threshold) << c.name;
    }
}

// Magnitudes of random blocks: each bin either loud or quiet.
void random_magnitudes(std::mt19937& random, float* magnitude) {
    std::bernoulli_distribution loud(0.5);
    for (int k = 0; k < aec_spectrum::bins; ++k) magnitude[k] = loud(random) ? 5000.0f : 50.0f;
}

TEST(AecDelayEstimator, FindsTheBlockDelayBetweenRenderAndCapture) {
    for (int delay : {0, 3, 12, 40}) {
        std::mt19937 random(static_cast<unsigned>(delay) + 1);
        estimator e;
        std::vector<std::vector<float>> render;
        float silence[aec_spectrum::bins] = {};
        for (int block = 0; block < 600; ++block) {
            render.emplace_back(aec_spectrum::bins);
            random_magnitudes(random, render.back().data());
            // The current block must already be in `render`, since delay 0 reads it back. While
            // `block` is below `delay` the index would be negative, so silence is used instead.
            const float* capture = block >= delay ? render[block - delay].data() : silence;
            e.process(capture, render.back().data());
        }
        EXPECT_EQ(e.delay(), delay);
    }
}

TEST(AecNoiseEstimator, RunningMinimumKeepsTheQuietLevelForOneWindowRotationThenJumps) {
    constexpr int bins = aec_spectrum::bins;
    // The counts start the loud phase at different points of the window rotation; at each of them
    // the old minimum has to last 550 to 660 updates.
    for (int quiet_updates : {700, 745, 801, 853, 910}) {
        aec_noise_estimator noise;
        float quiet[bins];
        float loud[bins];
        std::fill(std::begin(quiet), std::end(quiet), 100.0f);
        std::fill(std::begin(loud), std::end(loud), 10000.0f);
        for (int i = 0; i < quiet_updates; ++i) noise.update(quiet);
        ASSERT_NEAR(noise.running_minimum(5), 100.0f, 0.5f);
        // 0 means no jump yet. If none comes within 700 updates it stays 0 and the lower bound
        // below fails.
        int jumped_at = 0;
        for (int i = 1; i <= 700 && jumped_at == 0; ++i) {
            noise.update(loud);
            if (noise.running_minimum(5) > 1000.0f) {
                jumped_at = i;
            } else {
                // Until the jump the minimum must stay put; a slow climb towards the loud level
                // would fail here.
                EXPECT_NEAR(noise.running_minimum(5), 100.0f, 0.5f) << quiet_updates << " " << i;
            }
        }
        EXPECT_GE(jumped_at, 550) << quiet_updates;
        EXPECT_LE(jumped_at, 660) << quiet_updates;
    }
}

TEST(AecNoiseEstimator, SuppressesSteadyNoiseAndKeepsALouderSignal) {
    constexpr int bins = aec_spectrum::bins;
    aec_noise_estimator noise;
    float power[bins];
    std::fill(std::begin(power), std::end(power), 400.0f);
    for (int i = 0; i < 300; ++i) {
        noise.update(power);
        // `suppress` changes the spectrum in place, so each round builds a fresh one; its level 20
        // squared is the power of 400.
        aec_spectrum x{};
        std::fill(std::begin(x.re), std::end(x.re), 20.0f);
        noise.suppress(x, power);
    }
    aec_spectrum x{};
    std::fill(std::begin(x.re), std::end(x.re), 20.0f);
    noise.suppress(x, power);
    EXPECT_LT(x.re[10], 20.0f * 0.35f) << "steady noise is cut by more than 9 dB";
    // A bin 30 dB above the noise for a while keeps nearly all of its level.
    float speech[bins];
    std::fill(std::begin(speech), std::end(speech), 400000.0f);
    // `update` is not called in this loop, so the noise level learned from 400 is not fed the
    // louder signal. 400000 is 1000 times that power, and 632 squared is about 400000.
    for (int i = 0; i < 30; ++i) {
        x = {};
        std::fill(std::begin(x.re), std::end(x.re), 632.0f);
        noise.suppress(x, speech);
    }
    EXPECT_GT(x.re[10], 632.0f * 0.85f);
}

// Far blocks whose every bin has the same magnitude.
aec_far_block far_of(float magnitude) {
    aec_far_block b{};
    for (int i = 0; i < aec_spectrum::bins; ++i) {
        b.spectrum.re[i] = magnitude;
        b.power[i] = magnitude * magnitude;
        b.magnitude[i] = magnitude;
    }
    return b;
}

void run_echo_block(aec_echo_stage& stage, const aec_far_block& far, float capture, bool clipping) {
    aec_spectrum x{};
    float power[aec_spectrum::bins];
    float magnitude[aec_spectrum::bins];
    for (int i = 0; i < aec_spectrum::bins; ++i) {
        x.re[i] = capture;
        power[i] = capture * capture;
        magnitude[i] = capture;
    }
    // The three taps share one block, which stands for a far end that has not changed. `x` is
    // local, so only the effect on `stage` outlives the call.
    const aec_far_block* taps[3] = {&far, &far, &far};
    stage.process(x, power, magnitude, taps, clipping);
}

TEST(AecEchoStage, WhileClippingNegativeErrorsLeaveTheWeightsAndPositiveOnesStillRaiseThem) {
    const aec_far_block far = far_of(1000.0f);
    struct Case {
        bool clipping;
        float capture;  // below the echo estimate: negative errors; far above: positive
        int expect;     // sign of the change of weight 1 in bin 10
    };
    // Training uses a capture of 500, so 10 falls far below the echo estimate and 50000 far above
    // it. Only clipping together with a negative error expects no change.
    const Case cases[] = {{true, 10.0f, 0}, {false, 10.0f, -1}, {true, 50000.0f, +1}, {false, 50000.0f, +1}};
    for (const Case& c : cases) {
        aec_echo_stage stage;
        // A coherent echo of half the far level trains the filter.
        for (int i = 0; i < 200; ++i) run_echo_block(stage, far, 500.0f, false);
        const float before = stage.weight(10, 1);
        ASSERT_GT(before, 0.0f);
        for (int i = 0; i < 5; ++i) run_echo_block(stage, far, c.capture, c.clipping);
        const float after = stage.weight(10, 1);
        if (c.expect == 0) {
            // Exact equality: the weight must not move at all, not merely change little.
            EXPECT_EQ(after, before) << c.capture;
        } else if (c.expect < 0) {
            EXPECT_LT(after, before) << c.capture;
        } else {
            EXPECT_GT(after, before) << c.capture << " clipping " << c.clipping;
        }
    }
}

}  // namespace
}  // namespace qelconf
