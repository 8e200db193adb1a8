#pragma once

#include <cstdint>

#include "meeting_engine/aec_rdft.h"

namespace qelconf {

// Tracks the stationary noise of the capture spectrum from windowed minima of its smoothed power
// and removes it with a decision-directed gain.
class aec_noise_estimator {
public:
    static constexpr int bins = aec_spectrum::bins;
    static constexpr int windows = 5;
    // A window's minimum is handed to the running minimum after this many updates.
    static constexpr int window_length = 550;

    aec_noise_estimator();

    // One update with the block's power per bin.
    void update(const float* power);
    // Applies the noise-suppression gain to x (whose power per bin is given).
    void suppress(aec_spectrum& x, const float* power);

    float running_minimum(int bin) const { return running_min_[bin]; }
    float noise(int bin) const { return noise_[bin]; }

private:
    float smoothed_[bins] = {};
    float noise_[bins];
    float previous_output_[bins] = {};
    float tracked_min_[bins] = {};
    float running_min_[bins] = {};
    float window_min_[windows][bins] = {};
    float presence_[bins] = {};
    float gain_[bins];
    int updates_ = 0;
    std::uint16_t window_counter_[windows] = {0, 110, 220, 330, 440};
};

}  // namespace qelconf
