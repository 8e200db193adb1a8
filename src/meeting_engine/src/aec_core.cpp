/*
 * Removes echo and noise from the capture signal block by block: overlapping windowed spectra pass
 * through the echo stage, then the noise stage, and are added back together in place. Render
 * spectra go into a ring, from which the estimated delay picks those handed to the echo stage.
 * Sample buffers, ring and overlap tail carry over between calls, so blocks must arrive in order,
 * and output lags input by one block.
 */
#include "meeting_engine/aec_core.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qelconf {
namespace {

constexpr int bins = aec_spectrum::bins;
constexpr int block = aec_core::block;

// Rising half of a sine window; read backwards it is the falling half. It is applied before the
// forward and after the inverse transform, and w[n]^2 + w[block - n]^2 = 1 makes overlapping
// blocks add up to the original level.
struct sqrt_hann {
    float w[block + 1];
    sqrt_hann() {
        for (int k = 0; k <= block; ++k)
            w[k] = static_cast<float>(std::sin(std::numbers::pi * k / (2 * block)));
    }
};

const sqrt_hann& window() {
    static const sqrt_hann table;
    return table;
}

void shift_in(float (&buffer)[2 * block], const std::int16_t* samples) {
    std::copy(buffer + block, buffer + 2 * block, buffer);
    for (int n = 0; n < block; ++n) buffer[block + n] = samples[n];
}

// Windowed spectrum of a 128-sample buffer with its power and magnitude per bin.
void analyse(const float (&buffer)[2 * block], aec_spectrum& spectrum, float* power, float* magnitude) {
    const float* w = window().w;
    float windowed[2 * block];
    for (int n = 0; n < block; ++n) {
        windowed[n] = buffer[n] * w[n];
        windowed[block + n] = buffer[block + n] * w[block - n];
    }
    aec_rdft_forward(windowed, spectrum);
    for (int k = 0; k < bins; ++k) {
        power[k] = spectrum.re[k] * spectrum.re[k] + spectrum.im[k] * spectrum.im[k];
        magnitude[k] = std::sqrt(power[k]);
    }
}

float ratio_at_most_one(float part, float whole) {
    // A silent bin counts as untouched, which also avoids dividing by zero.
    return whole > 0.0f ? std::min(part / whole, 1.0f) : 1.0f;
}

}  // namespace

bool aec_core::process(std::int16_t* x, const std::int16_t* y, bool clipping) {
    shift_in(capture_time_, x);
    shift_in(render_time_, y);
    // The first call has no earlier block to overlap with, so it only fills the buffers and leaves
    // x as it came.
    if (!primed_) {
        primed_ = true;
        return false;
    }

    aec_spectrum spectrum;
    float power[bins];
    float magnitude[bins];
    analyse(capture_time_, spectrum, power, magnitude);
    float unsuppressed[bins];
    std::copy(power, power + bins, unsuppressed);

    // The ring is filled backwards, so the block j steps older than the newest is at far_index_ +
    // j, modulo far_history.
    far_index_ = far_index_ == 0 ? far_history - 1 : far_index_ - 1;
    aec_far_block& newest = far_[far_index_];
    analyse(render_time_, newest.spectrum, newest.power, newest.magnitude);

    const int delay = delay_.process(magnitude, newest.magnitude);
    if (delay < 0) {
        if (echo_level_ > 1e-5f) echo_level_ *= 0.9f;
    } else {
        // Starting one block newer puts the estimated block in far[1]: delay 5 gives far[0] =
        // block 4 and far[1] = block 5. At delay 0 there is nothing newer, so far[0] is the
        // estimated block.
        const int first = std::max(delay - 1, 0);
        const aec_far_block* far[aec_echo_stage::taps];
        for (int j = 0; j < aec_echo_stage::taps; ++j) far[j] = &far_[(far_index_ + first + j) % far_history];
        echo_.process(spectrum, power, magnitude, far, clipping);
        echo_level_ = echo_.echo_level();
    }

    const float probe = power[1] + power[2] + power[3] + power[11] + power[12] + power[13] + power[21] +
                        power[22] + power[23];
    if (probe > 9.0f) noise_.update(power);
    noise_.suppress(spectrum, power);
    // The noise stage does not write to power, so this ratio reflects the echo stage alone.
    update_upper_band_gain(power, unsuppressed);

    float time[2 * block];
    aec_rdft_inverse(spectrum, time);
    const float* w = window().w;
    for (int n = 0; n < block; ++n) {
        const float sample = time[n] / 64.0f * w[n] + synthesis_tail_[n];
        synthesis_tail_[n] = time[block + n] / 64.0f * w[block - n];
        x[n] = static_cast<std::int16_t>(std::clamp(std::lround(sample), -32767L, 32767L));
    }
    return true;
}

void aec_core::update_upper_band_gain(const float* power, const float* unsuppressed) {
    float kept = 0;
    float whole = 0;
    for (int k = 5; k <= 25; ++k) {
        kept += power[k];
        whole += unsuppressed[k];
    }
    const float ratio21 = ratio_at_most_one(kept, whole);
    float upper_sum = 0;
    float top_sum = 0;
    for (int k = 48; k <= 63; ++k) {
        const float r = ratio_at_most_one(power[k], unsuppressed[k]);
        upper_sum += r;
        if (k >= 56) top_sum += r;
    }
    // Untouched bins give 1 * 1 * 1.2 = 1.2, and bins all at half power give 0.5 * 0.5 * 0.7 =
    // 0.175. The gain falls by half the gap per block but climbs by at most 0.24 of it.
    const float target = top_sum / 8.0f * ratio21 * (0.2f + upper_sum / 16.0f);
    float& h = upper_band_gain_;
    h += target > h ? (target - h) * 0.2f * target : (target - h) * 0.5f;
}

}  // namespace qelconf
