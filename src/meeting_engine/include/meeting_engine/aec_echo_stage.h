#pragma once

#include "meeting_engine/aec_rdft.h"

namespace qelconf {

// One render block of the far history: its spectrum, power and magnitude per bin.
struct aec_far_block {
    aec_spectrum spectrum;
    float power[aec_spectrum::bins];
    float magnitude[aec_spectrum::bins];
};

// Estimates the echo magnitude with a three-tap adaptive filter on the far blocks around the
// delay, suppresses it with per-bin gains and fills comfort noise where sound was taken away.
class aec_echo_stage {
public:
    static constexpr int bins = aec_spectrum::bins;
    static constexpr int taps = 3;

    // x is the capture spectrum with its power and magnitude per bin; all three are replaced where
    // the stage changed a bin. far[1] is the block at the estimated delay. While clipping is set the
    // filter only grows (a clipped microphone is no ground for lowering the echo estimate).
    void process(aec_spectrum& x, float* power, float* magnitude, const aec_far_block* const (&far)[taps],
                 bool clipping);

    float weight(int bin, int tap) const { return bins_[bin].weight[tap]; }
    // Mean of the weights over the lower 32 bins: how much echo the filter currently sees.
    float echo_level() const;

private:
    struct bin_state {
        float peak_far_power = 0;
        float weight[taps] = {};
        float echo_squared = 0;
        float capture_power = 0;
        float activity = 0;
        float step = 0;
        float echo_magnitude = 0;
        float cross_re = 0;
        float cross_im = 0;
        float far_power = 0;
        float near_power = 0;
        float limiter = 0;
        float slow_suppressed = 0;
        float slow_power = 0;
        float comfort_level = 0;
        int quiet_blocks = 0;
        int loud_blocks = 0;
    };

    void limit_gains(const float* coherence, const float* power, float (&gain)[bins]);
    void fill_comfort_noise(aec_spectrum& x, float* power, float* magnitude, float (&gain)[bins]);

    bin_state bins_[bins];
    float common_level_ = 0;
    float common_factor_ = 0;
};

}  // namespace qelconf
