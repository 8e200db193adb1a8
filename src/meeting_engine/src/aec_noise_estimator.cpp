/*
 * Tracks the background noise power of each bin from recent minima and attenuates a spectrum
 * according to its distance from that noise. Updating and suppressing are separate steps that
 * share the noise estimate, so a caller can skip the update and still suppress with the last
 * estimate. Suppression also remembers its own previous output, which makes the order of blocks
 * matter.
 */
#include "meeting_engine/aec_noise_estimator.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace qelconf {
namespace {

// The first updates only learn the level: the minima start from its running maximum.
constexpr int learning_updates = 12;

}  // namespace

aec_noise_estimator::aec_noise_estimator() {
    std::fill(std::begin(noise_), std::end(noise_), 100.0f);
    std::fill(std::begin(gain_), std::end(gain_), 0.1f);
}

void aec_noise_estimator::update(const float* power) {
    const bool learning = updates_ < learning_updates;
    if (learning) ++updates_;
    for (int k = 0; k < bins; ++k) {
        if (learning) {
            smoothed_[k] += 0.5f * (power[k] - smoothed_[k]);
            running_min_[k] = std::max(running_min_[k], smoothed_[k]);
            for (float(&window)[bins] : window_min_) window[k] = running_min_[k];
            tracked_min_[k] = running_min_[k];
            noise_[k] = running_min_[k];
        } else {
            smoothed_[k] += 0.25f * (power[k] - smoothed_[k]);
            running_min_[k] = std::min(running_min_[k], smoothed_[k]);
            for (float(&window)[bins] : window_min_) window[k] = std::min(window[k], smoothed_[k]);
        }
    }
    for (int w = 0; w < windows; ++w) {
        if (++window_counter_[w] < window_length) continue;
        window_counter_[w] = 0;
        for (int k = 0; k < bins; ++k) {
            // The running minimum can only fall between these points. Replacing it with the
            // minimum of a finished window lets it rise again when the noise gets louder.
            running_min_[k] = window_min_[w][k];
            window_min_[w][k] = smoothed_[k];
        }
    }
    for (int k = 0; k < bins; ++k) {
        float& m = tracked_min_[k];
        const float r = running_min_[k];
        m = std::fabs(r - m) >= 1.0f ? m + 0.1f * (r - m) : r;

        const float ratio = power[k] / (5.0f * std::max(10.0f, m));
        const float c = ratio * ratio;
        float& p = presence_[k];
        // Above five times the minimum, presence climbs quickly: at ten times, c = 4 takes it from
        // 0 to 0.751 and then to 0.939. Below that it shrinks.
        p = c > 1.0f ? std::min(p * (1.0f / c) + (1.001f - 1.0f / c), 1.0f) : p * (0.8f * c + 0.2f);

        // Power above the noise moves the estimate by up to 5%, but not at all at presence 1, so
        // speech is not learned as noise. The floor of 10 also keeps the divisions in suppress()
        // defined.
        const float f = 0.95f + 0.05f * (power[k] > noise_[k] ? p : 1.0f - p);
        noise_[k] = std::max(f * noise_[k] + (1.0f - f) * power[k], 10.0f);
    }
}

void aec_noise_estimator::suppress(aec_spectrum& x, const float* power) {
    for (int k = 0; k < bins; ++k) {
        const float t = power[k] / noise_[k];
        const float o = previous_output_[k] / noise_[k];
        // Steady levels lean on the previous output, with u near 0.99, which calms fluctuations; a
        // sudden rise lowers u towards 0.7. With t = 10 and o = 0, u is 0.725 and s is 2.75, so
        // the gain heads for 0.69.
        const float u = t > o ? 2.7f / ((t - o) * t + 9.2f) + 0.7f : 0.7f;
        const float floor = 0.03f * static_cast<float>(bins - k) / bins;
        const float s = std::max(floor, (1.0f - u) * t + u * o);
        gain_[k] += 0.13f * (s / (s + 1.25f) - gain_[k]);
        const float amplitude = std::sqrt(gain_[k]);
        x.re[k] *= amplitude;
        x.im[k] *= amplitude;
        previous_output_[k] = x.re[k] * x.re[k] + x.im[k] * x.im[k];
    }
}

}  // namespace qelconf
