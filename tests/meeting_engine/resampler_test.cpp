/*
 * Checks the sample rate conversion from its coefficients up to its sound. The table test reads
 * the interpolation rows directly, and the silk_resampler tests look at which stages and step init
 * picks for a pair of rates. The sample_rate_converter tests then cover the layer above: first how
 * it groups samples into 10 ms batches and holds the remainder, then whether sines come through
 * with their level and frequency intact.
 */
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

#include "meeting_engine/sample_rate_converter.h"
#include "tone.h"

namespace qelconf {
namespace {

constexpr std::int16_t interp_table[144][3] = {
#include "resampler_interp_table.inc"
};

// Three checks that together catch a damaged table: known rows at both ends and near the middle, a
// constant sum for mirrored rows, and no jumps between neighbours.
TEST(InterpolationTable, HoldsTheFixedRowsAndChangesSmoothlyWithUnityGainPerMirroredPair) {
    struct Row {
        int phase;
        std::int16_t c[3];
    };
    const Row fixed[] = {{0, {-647, 1884, 30078}},  {1, {-625, 1736, 30044}}, {2, {-603, 1591, 30005}},
                         {70, {342, -3278, 19665}}, {142, {81, -901, 2409}},  {143, {73, -851, 2207}}};
    for (const Row& row : fixed) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(interp_table[row.phase][c], row.c[c]) << row.phase;
    }
    // Row i is paired with row 143 - i, so 72 rounds cover all 144 rows once. Rows 0 and 143 give
    // 31315 + 1429 = 32744, just under the 32768 that stands for 1.0 in 15-bit fixed point.
    for (int i = 0; i < 72; ++i) {
        int sum = 0;
        for (int c = 0; c < 3; ++c) sum += interp_table[i][c] + interp_table[143 - i][c];
        EXPECT_EQ(sum, 32744) << i;
    }
    // Starts at 1 because each row is compared with the one before. A single wrong entry that
    // keeps the sums intact would still show up as a step.
    for (int i = 1; i < 144; ++i) {
        for (int c = 0; c < 3; ++c)
            EXPECT_LE(std::abs(interp_table[i][c] - interp_table[i - 1][c]), 300) << i;
    }
}

// One pair of rates and the state expected after init. A refused pair has to report kind none with
// the other properties at false or 0.
struct PairCase {
    unsigned in, out;
    bool accepted;
    silk_resampler::kind kind;
    bool low_quality;
    // Nonzero only for down_fir, where it equals the numerator of out/in in lowest terms: 32000 to
    // 24000 is 3/4 and gives 3.
    int phases;
    bool down2;
};

TEST(SilkResampler, ChoosesTheStagesForEachPair) {
    using k = silk_resampler::kind;
    // Support is not symmetric: 44100 to 48000 is accepted, while 48000 to 44100 is refused.
    const PairCase cases[] = {
        {48000, 48000, true, k::copy, false, 0, false},
        {8000, 16000, true, k::up2, false, 0, false},
        {24000, 48000, true, k::up2, false, 0, false},
        {8000, 48000, true, k::iir_fir, false, 0, false},
        {24000, 32000, true, k::iir_fir, false, 0, false},
        {32000, 48000, true, k::iir_fir, true, 0, false},
        {44100, 48000, true, k::iir_fir, true, 0, false},
        {16000, 8000, true, k::down_fir, false, 1, false},
        {32000, 8000, true, k::down_fir, false, 1, true},
        {32000, 24000, true, k::down_fir, false, 3, false},
        {48000, 8000, true, k::down_fir, false, 1, true},
        {48000, 16000, true, k::down_fir, false, 1, false},
        {48000, 32000, true, k::down_fir, false, 2, false},
        {44100, 32000, false, k::none, false, 0, false},
        {48000, 44100, false, k::none, false, 0, false},
        {7999, 16000, false, k::none, false, 0, false},
        {16000, 48100, false, k::none, false, 0, false},
        {16050, 32000, false, k::none, false, 0, false},
    };
    for (const PairCase& c : cases) {
        // A new object per row, so no stage chosen for an earlier pair can leak into this one.
        silk_resampler r;
        SCOPED_TRACE(testing::Message() << c.in << " -> " << c.out);
        EXPECT_EQ(r.init(c.in, c.out), c.accepted);
        EXPECT_EQ(r.resampler_kind(), c.kind);
        EXPECT_EQ(r.low_quality_up2(), c.low_quality);
        EXPECT_EQ(r.fir_phases(), c.phases);
        EXPECT_EQ(r.down2_first(), c.down2);
    }
}

// The step is input over output rate times 65536, rounded up. For the two upward pairs the input
// counts double: 2 x 32000 / 48000 x 65536 = 87381.33 becomes 87382. The downward pair gives 1.5 x
// 65536 = 98304 exactly, so nothing is raised.
TEST(SilkResampler, StepIsTheInverseRatioRaisedUntilItCoversTheInput) {
    silk_resampler r;
    ASSERT_TRUE(r.init(32000, 48000));
    EXPECT_EQ(r.step_q16(), 87382);
    ASSERT_TRUE(r.init(44100, 48000));
    EXPECT_EQ(r.step_q16(), 120423);
    ASSERT_TRUE(r.init(48000, 32000));
    EXPECT_EQ(r.step_q16(), 98304);
}

TEST(SampleRateConverter, ConvertsWholeBatchesAndHoldsTheRest) {
    sample_rate_converter c;
    std::vector<short> in(1000, 1000), out(2000, 0);
    EXPECT_EQ(c.process(in.data(), 320, out.data()), 0u);  // not configured

    ASSERT_TRUE(c.configure(32000, 48000));
    // A batch is 10 ms, here 320 samples in and 480 out.
    EXPECT_EQ(c.process(in.data(), 320, out.data()), 480u);
    EXPECT_EQ(c.process(in.data(), 100, out.data()), 0u);
    EXPECT_EQ(c.held(), 100u);
    // The 100 held samples and these 220 complete one batch.
    EXPECT_EQ(c.process(in.data(), 220, out.data()), 480u);
    EXPECT_EQ(c.held(), 0u);
    EXPECT_EQ(c.process(in.data(), 700, out.data()), 960u);  // 60 held, 640 converted
    EXPECT_EQ(c.held(), 60u);

    // Configuring the same pair again must keep the held samples; 60 + 260 then fill a batch.
    ASSERT_TRUE(c.configure(32000, 48000));
    EXPECT_EQ(c.held(), 60u);
    EXPECT_EQ(c.process(in.data(), 260, out.data()), 480u);

    ASSERT_TRUE(c.configure(48000, 32000));
    EXPECT_EQ(c.process(in.data(), 480, out.data()), 320u);
    EXPECT_EQ(c.process(in.data(), 100, out.data()), 0u);
    // A change of pair drops the 100 samples held at the old rate.
    ASSERT_TRUE(c.configure(32000, 48000));
    EXPECT_EQ(c.held(), 0u);

    // A refused pair also ends the previous setup, so even a full 10 ms of input yields nothing.
    EXPECT_FALSE(c.configure(44100, 32000));
    EXPECT_EQ(c.process(in.data(), 441, out.data()), 0u);
    EXPECT_FALSE(c.configure(7999, 8000));
    EXPECT_FALSE(c.configure(8000, 48100));
}

TEST(SampleRateConverter, KeepsLevelAndPitchOfSinesBelowTheLowerRatesBand) {
    const unsigned rates[] = {8000, 12000, 16000, 24000, 32000, 44100, 48000};
    for (unsigned in_rate : rates) {
        for (unsigned out_rate : rates) {
            sample_rate_converter c;
            // Unsupported pairs are skipped here; the stage table above pins down which ones are
            // refused.
            if (!c.configure(in_rate, out_rate)) continue;
            const unsigned lower = std::min(in_rate, out_rate);
            for (double part : {0.05, 0.15, 0.25, 0.35, 0.44}) {
                SCOPED_TRACE(testing::Message() << in_rate << " -> " << out_rate << " at " << part);
                // Going through another pair makes the next configure a real change, as repeating
                // the same pair keeps its state. Only 8000 to 8000 itself gains nothing from this.
                ASSERT_TRUE(c.configure(8000, 8000));
                ASSERT_TRUE(c.configure(in_rate, out_rate));
                // The tone scales with the lower rate and stays under half of it: 0.44 x 8000 =
                // 3520 Hz, below 4000.
                const double f = part * lower;
                const unsigned batches = 30;
                const std::vector<short> in = testing_tone::sine(f, in_rate, batches * (in_rate / 100));
                std::vector<short> out(batches * (out_rate / 100));
                ASSERT_EQ(c.process(in.data(), unsigned(in.size()), out.data()), out.size());
                // The first fifth, 60 of the 300 ms, is set aside for the filters to settle.
                const std::size_t settle = out.size() / 5;
                // The 4:1 pairs roll off a little towards the top of the lower band.
                EXPECT_NEAR(testing_tone::level_db(out, settle, in), 0.0,
                            part < 0.3   ? 1.0
                            : part < 0.4 ? 1.5
                                         : 3.0);
                // The fixed 5 Hz matter for low tones, where 1% of 400 Hz would allow just 4.
                EXPECT_NEAR(testing_tone::frequency(out, settle, out_rate), f, f * 0.01 + 5);
            }
        }
    }
}

}  // namespace
}  // namespace qelconf
