/*
 * Turns a playback block down in place when the capture side is loud beside it. Peaks, gain and
 * amplitude carry over from one call to the next, so blocks must arrive in order.
 */
#include "meeting_engine/render_ducker.h"

#include <algorithm>
#include <cmath>

namespace qelconf {
namespace {

constexpr int unity = 8192;  // Q13
constexpr int lowest_amplitude = 81;

}  // namespace

void render_ducker::set_min_gain(float gain) {
    // A floor above zero keeps the logarithm in process finite.
    min_gain_ = std::clamp(gain, 0.001f, 1.0f);
}

void render_ducker::process(std::int16_t* block, unsigned n, float voice_level, float coupling) {
    if (n == 0) return;
    const float level = aec_block_level(aec_block_energy(block, n), n);
    const float above = level_.update(level, n);
    render_peak_ = std::max(render_peak_, std::pow(10.0f, above / 10.0f));
    capture_peak_ = std::max(capture_peak_, std::pow(10.0f, voice_level / 10.0f));
    // The decay is per call, not per millisecond; the small addend keeps the peak above zero.
    render_peak_ = (render_peak_ + 0.0001f) * 0.92f;
    capture_peak_ = (capture_peak_ + 0.0001f) * 0.92f;

    const float render = std::max(render_peak_, 0.1f);
    // With both peaks at 1 and a coupling of 3 the target is 1 / 4. Gain is a power ratio, so its
    // root gives an amplitude of 4096.
    const float target = std::max(min_gain_, render / (coupling * capture_peak_ + render));
    const unsigned ms = n * 1000 / rate_;
    // Moves geometrically: from 1 toward 0.125, a 10 ms block reaches 0.5.
    gain_ = ms < 30 ? gain_ * std::exp(std::log(target / gain_) * static_cast<float>(ms) / 30.0f) : target;

    const int wanted = static_cast<int>(std::sqrt(gain_) * unity);
    if (wanted == unity && amplitude_ == unity) return;
    // Ramp toward the wanted amplitude one millisecond at a time.
    const int step = (wanted - amplitude_) / static_cast<int>(std::max(ms, 1u));
    // Zero here would keep the loop from advancing.
    const unsigned per_ms = std::max(rate_ / 1000, 1u);
    for (unsigned start = 0; start < n; start += per_ms) {
        const unsigned end = std::min(n, start + per_ms);
        for (unsigned i = start; i < end; ++i) {
            block[i] = static_cast<std::int16_t>(std::clamp((block[i] * amplitude_) >> 13, -32767, 32767));
        }
        amplitude_ = std::min(unity, std::max(lowest_amplitude, amplitude_ + step));
    }
}

}  // namespace qelconf
