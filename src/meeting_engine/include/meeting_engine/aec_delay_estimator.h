#pragma once

#include <cstdint>

namespace qelconf {

// Finds the echo path delay, in 64-sample blocks, by matching binary spectra (bins 4..35) of the
// capture against a history of render blocks.
class aec_delay_estimator {
public:
    static constexpr int history = 157;
    static constexpr std::int32_t initial_cost = 409600;
    static constexpr int initial_threshold = 16384;

    struct decision {
        int delay;
        int threshold;
    };

    aec_delay_estimator();

    // Takes the 65-bin magnitudes of the capture block and of the newest render block; the delay
    // (-1 while none is known).
    int process(const float* capture_magnitude, const float* render_magnitude);

    int delay() const { return delay_; }

    // The rule that replaces a known delay: only when the cost spread exceeds the adaptive
    // threshold and the candidate (with its younger neighbour) costs less than the current delay.
    static decision decide(int delay, int threshold, const std::int32_t* costs, const int* weights);

private:
    float render_threshold_[32] = {};
    float capture_threshold_[32] = {};
    int run_[32] = {};
    std::uint32_t bits_[history] = {};
    int weight_[history] = {};
    std::int32_t cost_[history];
    int delay_ = -1;
    int threshold_ = initial_threshold;
};

}  // namespace qelconf
