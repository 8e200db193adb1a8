#include "meeting_engine/level_tracker.h"

#include <algorithm>
#include <cmath>

namespace qelconf {

float level_tracker::update(float level, unsigned n) {
    const float samples = static_cast<float>(n);
    const float t = std::min(0.1f, samples / rate_);
    const float rise = (state_ == 2 ? 1.0f : 13.0f) * t;
    const float l = std::max(36.0f, level);

    floor_ = std::min(floor_ + rise, l);
    if (l > tracked_) {
        time_above_ += samples;
        time_below_ = 0;
        if (time_above_ > rate_ / 5) tracked_ = std::min(tracked_ + rise, l + 1.0f);
    } else {
        time_below_ += samples;
        time_above_ = 0;
        const float excess = time_below_ / rate_ - 0.03f;
        if (excess > 0) tracked_ = std::max(tracked_ - 5.0f * excess, l);
    }

    switch (state_) {
        case 0:
            if (l < tracked_) tracked_ = l + 0.2f * (tracked_ - l);
            floor_ = tracked_;
            time_above_ = time_below_ = 0;
            state_ = 1;
            break;
        case 1:
            if (l - floor_ > 10.0f && l - tracked_ > 3.0f) {
                state_ = 2;
                threshold_ = (tracked_ + l) / 2;
                elapsed_ = below_threshold_ = 0;
            }
            break;
        default:
            elapsed_ += samples;
            if (l < threshold_) {
                below_threshold_ += samples;
                if (below_threshold_ > std::min(0.26f * rate_, elapsed_ / 10)) state_ = 1;
            } else {
                below_threshold_ = 0;
                if (floor_ > threshold_ && floor_ < tracked_) threshold_ += 5.0f * t;
            }
            break;
    }
    return level - tracked_;
}

double aec_block_energy(const std::int16_t* samples, unsigned n) {
    double energy = 0;
    for (unsigned i = 0; i < n; ++i) energy += double(samples[i]) * samples[i];
    return energy;
}

float aec_block_level(double energy, unsigned n) {
    if (n == 0) return 0.0f;
    const double mean = energy / n;
    return mean > 1.0 ? static_cast<float>(10.0 * std::log10(mean)) : 0.0f;
}

}  // namespace qelconf
