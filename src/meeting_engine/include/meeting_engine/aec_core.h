#pragma once

#include <cstdint>

#include "meeting_engine/aec_delay_estimator.h"
#include "meeting_engine/aec_echo_stage.h"
#include "meeting_engine/aec_noise_estimator.h"

namespace qelconf {

// The echo suppressor's spectral processor: 64-sample blocks at 16 kHz, echo suppression around
// the estimated delay, then stationary-noise suppression and overlap-add synthesis. It also
// reports an echo level (for speaker ducking) and the gain for the upper band. No allocation.
class aec_core {
public:
    static constexpr int block = 64;
    static constexpr int far_history = 160;

    // Processes one capture block x in place against the render block y. The very first block only
    // primes the core: it returns false and leaves x alone.
    bool process(std::int16_t* x, const std::int16_t* y, bool clipping);

    float echo_level() const { return echo_level_; }
    float upper_band_gain() const { return upper_band_gain_; }
    int delay() const { return delay_.delay(); }
    const aec_noise_estimator& noise() const { return noise_; }

private:
    void update_upper_band_gain(const float* power, const float* unsuppressed);

    float capture_time_[2 * block] = {};
    float render_time_[2 * block] = {};
    float synthesis_tail_[block] = {};
    aec_far_block far_[far_history] = {};
    int far_index_ = 0;
    aec_delay_estimator delay_;
    aec_echo_stage echo_;
    aec_noise_estimator noise_;
    float echo_level_ = 0;
    float upper_band_gain_ = 0;
    bool primed_ = false;
};

}  // namespace qelconf
