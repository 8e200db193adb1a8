/*
 * Suppresses echo per frequency bin by predicting its magnitude from several past render blocks
 * and turning the prediction into a power gain. Coherence between capture and the render block in
 * far[1] controls how fast the prediction weights grow. The raw gains are then limited jointly
 * across bins, and finally applied while comfort noise fills in the removed power. Power and
 * magnitude are rewritten along with the spectrum, so later stages see the suppressed signal.
 * Smoothed state lives in one record per bin, and the noise seed is shared across objects.
 */
#include "meeting_engine/aec_echo_stage.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace qelconf {
namespace {

constexpr int table_size = 4096;

struct sine_table {
    float sin[table_size];
    float cos[table_size];
    sine_table() {
        for (int k = 0; k < table_size; ++k) {
            const double angle = 2.0 * std::numbers::pi * k / table_size;
            sin[k] = static_cast<float>(std::sin(angle));
            cos[k] = static_cast<float>(std::cos(angle));
        }
    }
};

const sine_table& sines() {
    static const sine_table table;
    return table;
}

// The comfort noise's pseudo-random seed is shared by every canceller of the process.
constexpr std::uint32_t initial_seed = 777;
std::atomic<std::uint32_t> noise_seed{initial_seed};

// Float to int as a C cast would, but defined for values outside int's range and for NaN.
int to_int(float v) {
    // The negated comparison is also true for NaN, which v != v then tells apart from values that
    // are too low.
    if (!(v > static_cast<float>(INT_MIN))) return v != v ? 0 : INT_MIN;
    // INT_MAX becomes 2147483648 as a float, so this catches the first value that no longer fits.
    if (v >= static_cast<float>(INT_MAX)) return INT_MAX;
    return static_cast<int>(v);
}

}  // namespace

float aec_echo_stage::echo_level() const {
    float sum = 0;
    for (int i = 0; i < 32; ++i) {
        for (float w : bins_[i].weight) sum += w;
    }
    return sum / 32.0f;
}

void aec_echo_stage::process(aec_spectrum& x, float* power, float* magnitude,
                             const aec_far_block* const (&far)[taps], bool clipping) {
    const aec_far_block& delayed = *far[1];
    float coherence[bins];
    double cross_sum = 0;
    double product_sum = 0;
    for (int i = 0; i < bins; ++i) {
        bin_state& b = bins_[i];
        const float cross_re = x.re[i] * delayed.spectrum.re[i] + x.im[i] * delayed.spectrum.im[i];
        const float cross_im = x.im[i] * delayed.spectrum.re[i] - x.re[i] * delayed.spectrum.im[i];
        b.cross_re += 0.1f * (cross_re - b.cross_re);
        b.cross_im += 0.1f * (cross_im - b.cross_im);
        b.far_power += 0.1f * (delayed.power[i] - b.far_power);
        b.near_power += 0.1f * (power[i] - b.near_power);
        const float cross_squared = b.cross_re * b.cross_re + b.cross_im * b.cross_im;
        const float product = b.near_power * b.far_power;
        // The added 1 keeps silent bins at coherence 0 instead of dividing zero by zero.
        coherence[i] = std::min(cross_squared / (product + 1.0f), 1.0f);
        if (i >= 3) {
            cross_sum += cross_squared;
            product_sum += product;
        }
    }
    // With both sums zero this yields 1, which does no harm as the per-bin coherence it is
    // multiplied with is then 0.
    const float m = cross_sum >= product_sum ? 1.0f : static_cast<float>(cross_sum / product_sum);
    // A soft gate around 0.18: m = 0.3 passes almost unchanged, 0.18 gives 0.09, and 0.1 gives
    // about 0.00003, which all but stops upward adaptation.
    const float f = m / (std::exp((0.18f - m) * 100.0f) + 1.0f);

    float gain[bins];
    for (int i = 0; i < bins; ++i) {
        bin_state& b = bins_[i];
        float echo = 0;
        float far_power = 0;
        for (int j = 0; j < taps; ++j) {
            echo += b.weight[j] * far[j]->magnitude[i];
            far_power += far[j]->power[i];
        }
        b.peak_far_power = std::max(b.peak_far_power, far_power);

        if (clipping) {
            // Clipping distorts the capture magnitude, so the weights may not shrink during it;
            // afterwards the step recovers by 5% of the gap per block.
            b.step = 0;
        } else {
            // With no recent echo activity the target is 1, and at activity 1 it is about 0.00001,
            // so weights learned from real echo are hardly lowered. The step drops to a smaller
            // target at once.
            const float target = 1e-5f / (b.activity + 1e-5f);
            b.step = b.step > target ? target : b.step + 0.05f * (target - b.step);
        }

        const float activity_before = b.activity;
        const float error = magnitude[i] - echo;
        if (std::fabs(error) > 10.0f) {
            const float normalised = error / b.peak_far_power;
            float update;
            // A positive error means the echo was underestimated. The weights then grow only where
            // render and capture are coherent; otherwise near speech would be learned as echo.
            if (normalised > 0.0f) {
                const float drive = (b.activity + 1.0f) * coherence[i] * f;
                update = drive < 0.001f ? 0.0f : drive * normalised;
            } else {
                update = b.step * normalised;
            }
            for (int j = 0; j < taps; ++j) {
                b.weight[j] = std::max(b.weight[j] + update * far[j]->magnitude[i], 0.0f);
            }
        }

        b.echo_magnitude += 0.1f * (echo - b.echo_magnitude);
        b.capture_power += 0.1f * (power[i] - b.capture_power);
        // Taking the larger of the smoothed and the current echo lets suppression react at once to
        // a rising echo and fade slowly after it.
        const float loudest = std::max(b.echo_magnitude, echo);
        b.echo_squared += 0.1f * (loudest * loudest - b.echo_squared);
        const float g = 1.0f - b.echo_squared / (b.capture_power + 0.1f);
        gain[i] = std::max(g, 0.0f);

        if (activity_before > 1e-5f) b.activity *= 0.96f;
        // Uses g before clamping: a negative value leaves both the activity and the far power peak
        // alone.
        const float drive = g * coherence[i] * f;
        b.activity = std::max(b.activity, drive);
        if (drive > 0.001f) b.peak_far_power *= 1.0f - 0.02f * drive;
    }

    limit_gains(coherence, power, gain);
    fill_comfort_noise(x, power, magnitude, gain);
}

void aec_echo_stage::limit_gains(const float* coherence, const float* power, float (&gain)[bins]) {
    float gain_sum = 0;
    float weighted_sum = 0;
    float power_sum = 0;
    for (int i = 1; i <= 10; ++i) {
        gain_sum += gain[i];
        weighted_sum += gain[i] * power[i];
        power_sum += power[i];
    }
    // When the gains keep almost no power in bins 1 to 10, the exponential reaches e^10 and a
    // falls near 0. Once about 1% of the power is kept it vanishes, and a is simply the mean gain.
    const float a = gain_sum / (std::exp(10.0f - 3000.0f * weighted_sum / (1.0f + power_sum)) + 10.0f);
    float& r = common_level_;
    r += a < r ? (a - r) * (1.0f - a) * 0.1f : (a - r) * a;
    for (int i = 0; i < bins; ++i) {
        gain[i] = std::min(gain[i], (r + 1.0f) * a);
        float& y = bins_[i].limiter;
        // The limiter aims at twice the incoherent share times r. With r = 1, coherence 0.5 aims
        // at 1, which means no cut, while coherence 1 aims at 0 and closes the bin.
        const float z = (1.0f - coherence[i]) * 2.0f * r - y;
        y += z * (z > 0.0f ? gain[i] * r : 0.1f);
        if (y < 1.0f) gain[i] *= y;
    }

    int active = 0;
    for (int i = 1; i <= 16; ++i) {
        bin_state& b = bins_[i];
        b.slow_suppressed += 0.02f * (gain[i] * power[i] - b.slow_suppressed);
        b.slow_power += 0.02f * (power[i] - b.slow_power);
        if (b.slow_suppressed > 0.02f * b.slow_power) ++active;
    }
    // Few surviving bins are taken as residual echo: 3 active give about 0.02, 7 give 0.5 and 16
    // give 1.01. Going slightly above 1 lets z pass 0.998, where scaling stops.
    const float d = active > 0 ? 1.0f / (std::exp(7.0f - static_cast<float>(active)) + 0.99f) : 0.0f;
    float& z = common_factor_;
    z += (d - z) * (d > z ? r : 0.1f);
    if (z < 0.998f) {
        for (float& g : gain) g *= z;
    }
}

void aec_echo_stage::fill_comfort_noise(aec_spectrum& x, float* power, float* magnitude,
                                        float (&gain)[bins]) {
    for (int i = 0; i < bins; ++i) {
        bin_state& b = bins_[i];
        // Despite its name, quiet_blocks counts blocks in a row above the comfort level. The level
        // rises only after 125 of them, by about 2% at first and then ever more slowly, but falls
        // by 2% per block after 12 below it. The minimum of 10 keeps silence from pulling it down
        // further.
        if (std::max(10.0f, power[i]) > b.comfort_level) {
            ++b.quiet_blocks;
            b.loud_blocks = 0;
            if (b.quiet_blocks > 125 && gain[i] > 0.001f) {
                b.comfort_level = (b.comfort_level + 2.0f) *
                                  (1.0f + 0.5f * gain[i] / static_cast<float>(b.quiet_blocks - 100));
            }
        } else {
            ++b.loud_blocks;
            b.quiet_blocks = 0;
            if (b.loud_blocks > 12) b.comfort_level *= 0.98f;
        }
    }

    std::uint32_t seed = noise_seed.load(std::memory_order_relaxed);
    if (seed == initial_seed) {
        seed = initial_seed + static_cast<std::uint32_t>(to_int(x.im[43] * x.re[7] + x.re[26]));
    }
    const sine_table& table = sines();
    for (int i = 0; i < bins; ++i) {
        // The seed advances for skipped bins too, so the sequence does not depend on the gains.
        seed = (seed * 69069u + 1u) & 0x7fffffffu;
        const int r = static_cast<int>(seed >> 16);
        if (gain[i] > 0.999f) continue;
        float amplitude;
        if (gain[i] < 1e-10f) {
            gain[i] = 1e-10f;
            amplitude = 1e-5f;
        } else {
            amplitude = std::sqrt(gain[i]);
        }
        x.re[i] *= amplitude;
        x.im[i] *= amplitude;
        // Gains are power ratios, hence the square roots; the noise replaces the removed share, 1
        // - gain, of the comfort level.
        const float noise = std::sqrt((1.0f - gain[i]) * bins_[i].comfort_level);
        // Masking gives k a range of -255 to 256, which varies the noise amplitude by roughly 13%
        // in the lowest bins and slightly more higher up.
        const int k = (to_int(x.im[i] * x.re[i] - static_cast<float>(r)) & 511) - 255;
        const float offset = noise * (1.0f - static_cast<float>(k) / 256.0f * (0.13f + 0.001f * i));
        const int idx = r & (table_size - 1);
        x.re[i] += table.cos[idx] * offset;
        x.im[i] += table.sin[idx] * offset;
        power[i] = x.re[i] * x.re[i] + x.im[i] * x.im[i];
        magnitude[i] = std::sqrt(power[i]);
    }
    noise_seed.store(seed, std::memory_order_relaxed);
}

}  // namespace qelconf
