/*
 * Converts 16-bit audio between sample rates in fixed-point arithmetic, one 10 ms batch at a time.
 * init picks a path from the ratio of the rates: a copy, an exact doubling, a doubling followed by
 * interpolation, or a low-pass filter with decimation. process_batch runs that path, and filter
 * memories and sample histories carry over between calls so that batches join without a break. One
 * object therefore serves one continuous stream, with batches given in order.
 */
#include "meeting_engine/silk_resampler.h"

#include <algorithm>
#include <cstring>

namespace qelconf {
namespace {

// 144 phases x 3 taps (Q15); phase i and its mirror 143 - i make one 6-tap interpolator.
constexpr std::int16_t interp_table[144][3] = {
#include "resampler_interp_table.inc"
};

// Two AR2 coefficients (Q14), then 6 FIR taps per phase (Q16).
constexpr std::int16_t down_1_2[] = {2415, -13101, 158, -295, -400, 1265, 4832, 7968};
constexpr std::int16_t down_1_3[] = {16643, -14000, -331, 19, 581, 1421, 2290, 2845};
constexpr std::int16_t down_2_3[] = {-11891, -12486, 20,  211,  -657, 688,  8423,
                                     15911,  -44,    197, -152, -653, 3855, 13015};
constexpr std::int16_t down_3_4[] = {-18249, -12532, -97,  284,   -495, 309, 10268, 20317, -94,  156,
                                     -48,    -720,   5984, 18278, -45,  -4,  237,   -847,  2540, 14662};

// Both filters put this kind of history in front of the new samples, so that the first window of a
// batch reaches back into the previous one.
constexpr int fir_order = 6;
constexpr int down_order = 12;

// (a * b) >> 16 with b taken as 16 bits, the fixed-point multiply the filters are designed for.
std::int32_t mulw(std::int32_t a, std::int32_t b) {
    // The cast makes b signed, so a factor of 39809 arrives as -25727 and the caller must add a
    // back.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(a) * static_cast<std::int16_t>(b)) >> 16);
}
std::int32_t round_shift(std::int32_t a, int shift) {
    // Rounds halves up: 1536 with shift 10 goes 3, 4, 2, for 1.5. Adding the half after the first
    // shift avoids overflow near the top of the range; shift must be at least 1.
    return ((a >> (shift - 1)) + 1) >> 1;
}
std::int16_t sat16(std::int32_t a) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(a, INT16_MIN, INT16_MAX));
}

// One first-order all-pass section; coefficients of 0.5 and more (Q16) are written as c - 65536.
std::int32_t allpass(std::int32_t in, std::int32_t& state, std::int32_t coef) {
    const std::int32_t y = in - state;
    // For -25727 this is y - 0.393y, or about 0.607y, the same as multiplying by 39809 / 65536.
    const std::int32_t x = coef < 0 ? y + mulw(y, coef) : mulw(y, coef);
    const std::int32_t out = state + x;
    state = in + x;
    return out;
}

// Each input passes through two different all-pass sections, one giving the even output and the
// other the odd. Input is raised to Q10 for precision and shifted back by 10.
void up2_low_quality(std::int32_t* s, const std::int16_t* in, std::int16_t* out, unsigned n) {
    for (unsigned k = 0; k < n; ++k) {
        const std::int32_t in32 = static_cast<std::int32_t>(in[k]) * 1024;
        out[2 * k] = sat16(round_shift(allpass(in32, s[0], 8102), 10));
        out[2 * k + 1] = sat16(round_shift(allpass(in32, s[1], -28753), 10));
    }
}

void up2_high_quality(std::int32_t* s, const std::int16_t* in, std::int16_t* out, unsigned n) {
    constexpr std::int32_t notch[4] = {7864, -3604, 13107, 28508};
    // One branch: two all-pass sections, then the notch biquad whose two memories the branches
    // share crosswise.
    auto branch = [&](std::int32_t in32, std::int32_t& a1, std::int32_t& a2, std::int32_t c1, std::int32_t c2,
                      std::int32_t& own, std::int32_t& other) {
        std::int32_t y = allpass(allpass(in32, a1, c1), a2, c2);
        y += mulw(other, notch[2]);
        y += mulw(own, notch[1]);
        const std::int32_t notched = y + mulw(own, notch[0]);
        other = y - other;
        // 256 is half of 1 << 9, for rounding. The factor 28508 / 65536 is about 0.435, and
        // shifting by 9 instead of 10 doubles it, so the net gain of this step is about 0.87.
        return sat16((256 + mulw(notched, notch[3])) >> 9);
    };
    for (unsigned k = 0; k < n; ++k) {
        const std::int32_t in32 = static_cast<std::int32_t>(in[k]) * 1024;
        // s[4] and s[5] swap roles between the two calls, and the odd branch reads what the even
        // one has just written, so the order matters.
        out[2 * k] = branch(in32, s[0], s[1], 4280, -31809, s[4], s[5]);
        out[2 * k + 1] = branch(in32, s[2], s[3], 16295, -11521, s[5], s[4]);
    }
}

// Reads 2 * n_out samples. The two branch results are added, so the shift is 11 rather than 10: it
// takes off Q10 and halves the sum.
void down2(std::int32_t* s, const std::int16_t* in, std::int16_t* out, unsigned n_out) {
    for (unsigned k = 0; k < n_out; ++k) {
        const std::int32_t even = allpass(static_cast<std::int32_t>(in[2 * k]) * 1024, s[0], 9872);
        const std::int32_t odd = allpass(static_cast<std::int32_t>(in[2 * k + 1]) * 1024, s[1], -25727);
        out[k] = sat16(round_shift(even + odd, 11));
    }
}

// Second-order AR pre-filter; output in Q8.
void ar2(std::int32_t* s, const std::int16_t* in, std::int32_t* out_q8, const std::int16_t* a_q14,
         unsigned n) {
    for (unsigned k = 0; k < n; ++k) {
        const std::int32_t y = s[0] + static_cast<std::int32_t>(in[k]) * 256;
        out_q8[k] = y;
        // Q8 times 4 is Q10; multiplied by a Q14 coefficient and shifted down by 16 it is Q8
        // again, matching the state.
        const std::int32_t y4 = y * 4;
        s[0] = s[1] + mulw(y4, a_q14[0]);
        s[1] = mulw(y4, a_q14[1]);
    }
}

}  // namespace

// Raising the rate works for any accepted pair, but lowering it works only for the ratios 3/4,
// 2/3, 1/2, 1/3, 1/4 and 1/6. Each call clears all filter memory, even when it then fails.
bool silk_resampler::init(unsigned in, unsigned out) {
    *this = silk_resampler{};
    // Multiples of 100 make a 10 ms batch a whole number of samples at both rates.
    const auto rate_ok = [](unsigned r) { return r >= 8000 && r <= 48000 && r % 100 == 0; };
    if (!rate_ok(in) || !rate_ok(out)) return false;
    int up2 = 0;
    if (in == out) {
        kind_ = kind::copy;
    } else if (out > in) {
        if (out == 2 * in) {
            kind_ = kind::up2;
        } else {
            kind_ = kind::iir_fir;
            up2 = 1;
            up2_low_quality_ = in > 24000;
        }
    } else {
        kind_ = kind::down_fir;
        if (4 * out == 3 * in) {
            fir_phases_ = 3, coefs_ = down_3_4;
        } else if (3 * out == 2 * in) {
            fir_phases_ = 2, coefs_ = down_2_3;
        } else if (2 * out == in) {
            fir_phases_ = 1, coefs_ = down_1_2;
        } else if (3 * out == in) {
            fir_phases_ = 1, coefs_ = down_1_3;
        } else if (4 * out == in) {
            // Ratios 1/4 and 1/6 halve the input first and then use the 1/2 or 1/3 filter on what
            // is left.
            fir_phases_ = 1, coefs_ = down_1_2, down2_ = true;
        } else if (6 * out == in) {
            fir_phases_ = 1, coefs_ = down_1_3, down2_ = true;
        } else {
            kind_ = kind::none;
            return false;
        }
    }
    const int down = down2_ ? 1 : 0;
    // The distance between outputs in Q16, counted in samples after any doubling or halving. For
    // 16000 to 24000 this gives 87380, just under the exact 87381.33.
    step_q16_ = static_cast<std::int32_t>(((static_cast<std::int64_t>(in) << (14 + up2 - down)) / out) << 2);
    // Rounds the step up, here to 87382. Then 240 steps reach 20971680, past the batch end of
    // 20971520, so a batch gives exactly 240 outputs; a step slightly too small would leave room
    // for one more.
    while (((static_cast<std::int64_t>(step_q16_) * (static_cast<std::int64_t>(out) << down)) >> 16) <
           (static_cast<std::int64_t>(in) << up2))
        ++step_q16_;
    batch_in_ = in / 100;
    batch_out_ = out / 100;
    // Set only on success; process_batch writes nothing without it.
    marker_ = initialised_marker;
    return true;
}

// in must hold batch_in_ samples and out must have room for batch_out_.
void silk_resampler::process_batch(const std::int16_t* in, std::int16_t* out) {
    if (marker_ != initialised_marker) return;
    switch (kind_) {
        case kind::copy:
            std::memcpy(out, in, batch_in_ * sizeof(std::int16_t));
            break;
        case kind::up2:
            up2_high_quality(up2_state_, in, out, batch_in_);
            break;
        case kind::iir_fir:
            iir_fir(in, out);
            break;
        case kind::down_fir:
            down_fir(in, out);
            break;
        case kind::none:
            break;
    }
}

// Doubles the batch behind the saved history, then steps through it at the output rate with a
// 6-tap interpolator.
void silk_resampler::iir_fir(const std::int16_t* in, std::int16_t* out) {
    std::int16_t buf[2 * max_batch + fir_order];
    std::memcpy(buf, fir_history_, sizeof fir_history_);
    if (up2_low_quality_) {
        up2_low_quality(up2_state_, in, buf + fir_order, batch_in_);
    } else {
        up2_high_quality(up2_state_, in, buf + fir_order, batch_in_);
    }
    // Twice batch_in_ in Q16, since the positions count doubled samples.
    const std::int32_t end_q16 = static_cast<std::int32_t>(batch_in_ << 17);
    unsigned written = 0;
    for (std::int32_t pos = 0; pos < end_q16 && written < batch_out_; pos += step_q16_, ++written) {
        // The fraction picks one of 144 phases. At step 87382 the second output is at sample 1
        // with fraction 21846, giving phase 48 and mirror 95.
        const int phase = ((pos & 0xFFFF) * 144) >> 16;
        const std::int16_t* near = interp_table[phase];
        const std::int16_t* far = interp_table[143 - phase];
        const std::int16_t* b = buf + (pos >> 16);
        const std::int32_t q15 =
            b[0] * near[0] + b[1] * near[1] + b[2] * near[2] + b[3] * far[2] + b[4] * far[1] + b[5] * far[0];
        out[written] = sat16(round_shift(q15, 15));
    }
    // Keeps the end of the doubled signal, not of the input, as the next batch's history.
    std::memcpy(fir_history_, buf + 2 * batch_in_, sizeof fir_history_);
}

// Optionally halves the batch, runs the AR pre-filter, then takes a 12-tap FIR window at each
// output position. The history holds pre-filtered Q8 values, so it is copied in after no further
// filtering.
void silk_resampler::down_fir(const std::int16_t* in, std::int16_t* out) {
    std::int16_t halved[max_batch / 2];
    std::int32_t buf[max_batch + down_order];
    std::memcpy(buf, down_history_, sizeof down_history_);
    unsigned n = batch_in_;
    if (down2_) {
        n /= 2;
        down2(down2_state_, in, halved, n);
        in = halved;
    }
    ar2(ar2_state_, in, buf + down_order, coefs_, n);
    const std::int16_t* fir = coefs_ + 2;
    const std::int32_t end_q16 = static_cast<std::int32_t>(n << 16);
    unsigned written = 0;
    for (std::int32_t pos = 0; pos < end_q16 && written < batch_out_; pos += step_q16_, ++written) {
        const std::int32_t* b = buf + (pos >> 16);
        std::int32_t q6 = 0;
        if (fir_phases_ == 1) {
            // With a single phase the 12 taps are symmetric, so mirrored samples are added first
            // and share one multiplication.
            for (int i = 0; i < 6; ++i) q6 += mulw(b[i] + b[11 - i], fir[i]);
        } else {
            // For 24000 to 16000 the step is 1.5 samples, so outputs alternate between phases 0
            // and 1. The later half of the window uses the other phase's taps in reverse.
            const int phase = ((pos & 0xFFFF) * fir_phases_) >> 16;
            const std::int16_t* near = fir + 6 * phase;
            const std::int16_t* far = fir + 6 * (fir_phases_ - 1 - phase);
            for (int i = 0; i < 6; ++i) q6 += mulw(b[i], near[i]) + mulw(b[11 - i], far[i]);
        }
        // For the 1/2 filter the FIR sum with this shift has a constant-signal gain of about 1.65,
        // which offsets the pre-filter's 0.605.
        out[written] = sat16(round_shift(q6, 6));
    }
    // n counts samples after any halving, so this saves the last values the filter really used.
    std::memcpy(down_history_, buf + n, sizeof down_history_);
}

}  // namespace qelconf
