/*
 * Splits 16-bit audio into a low and a high band at half the rate, and joins two such bands again.
 * Analysis filters the odd and even samples through two all-pass cascades and takes their sum and
 * difference; synthesis takes sum and difference first, then filters. The filter memory lives in
 * the caller's state, so the blocks of one stream must come in order with the same state object,
 * and analysis and synthesis each need their own.
 */
#include "meeting_engine/aec_qmf.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace qelconf {
namespace {

// All-pass coefficients in Q16.
constexpr std::uint16_t all_pass_1[3] = {6418, 36982, 57261};
constexpr std::uint16_t all_pass_2[3] = {21333, 49062, 63010};

std::int32_t subtract_saturated(std::int32_t a, std::int32_t b) {
    const std::int64_t d = std::int64_t{a} - b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(d, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// c + a x b in Q16, with b split into its high and low 16 bits.
std::int32_t scaled_difference(std::uint16_t a, std::int32_t b, std::int32_t c) {
    // The product rounds down: a = 6418 with b = -1 gives -6418 + 6417 = -1. The low product is
    // taken unsigned because 65535 x 57261 does not fit a signed 32-bit value.
    return c + (b >> 16) * a + static_cast<std::int32_t>((static_cast<std::uint32_t>(b & 0xffff) * a) >> 16);
}

std::int16_t saturate16(std::int32_t v) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767));
}

// One first-order all-pass section from in to out; state[0] holds the last input, state[1] the last
// output.
void all_pass_section(const std::int32_t* in, unsigned n, std::int32_t* out, std::uint16_t a,
                      std::int32_t* state) {
    out[0] = scaled_difference(a, subtract_saturated(in[0], state[1]), state[0]);
    // Reads in[k - 1] after out[k - 1] is written, so in and out must not be the same array.
    for (unsigned k = 1; k < n; ++k)
        out[k] = scaled_difference(a, subtract_saturated(in[k], out[k - 1]), in[k - 1]);
    // Needs n of at least 1; both public functions return early on an empty band.
    state[0] = in[n - 1];
    state[1] = out[n - 1];
}

// Three sections in a row; data is used as scratch.
void all_pass_cascade(std::int32_t* data, unsigned n, std::int32_t* out, const std::uint16_t (&a)[3],
                      std::int32_t (&state)[6]) {
    // The sections alternate between the two arrays, so the third one ends in out.
    all_pass_section(data, n, out, a[0], state);
    all_pass_section(out, n, data, a[1], state + 2);
    all_pass_section(data, n, out, a[2], state + 4);
}

}  // namespace

void aec_qmf_analysis(const std::int16_t* in, unsigned n, std::int16_t* low, std::int16_t* high,
                      aec_qmf_state& state) {
    // An odd last sample is dropped, and so is input beyond two full bands.
    const unsigned band = std::min(n / 2, aec_qmf_max_band);
    if (band == 0) return;
    std::int32_t odd[aec_qmf_max_band];
    std::int32_t even[aec_qmf_max_band];
    std::int32_t filtered_odd[aec_qmf_max_band];
    std::int32_t filtered_even[aec_qmf_max_band];
    for (unsigned i = 0; i < band; ++i) {
        even[i] = std::int32_t{in[2 * i]} * (1 << 10);
        odd[i] = std::int32_t{in[2 * i + 1]} * (1 << 10);
    }
    all_pass_cascade(odd, band, filtered_odd, all_pass_1, state.first);
    all_pass_cascade(even, band, filtered_even, all_pass_2, state.second);
    for (unsigned i = 0; i < band; ++i) {
        // The shift by 11 removes the 10 fraction bits and halves the sum; 1024 rounds. With both
        // branches at 102400 (sample value 100), low is 205824 >> 11 = 100 and high is 0.
        low[i] = saturate16((filtered_odd[i] + filtered_even[i] + 1024) >> 11);
        high[i] = saturate16((filtered_odd[i] - filtered_even[i] + 1024) >> 11);
    }
}

void aec_qmf_synthesis(const std::int16_t* low, const std::int16_t* high, unsigned band, std::int16_t* out,
                       aec_qmf_state& state) {
    band = std::min(band, aec_qmf_max_band);
    if (band == 0) return;
    std::int32_t sum[aec_qmf_max_band];
    std::int32_t difference[aec_qmf_max_band];
    std::int32_t filtered_sum[aec_qmf_max_band];
    std::int32_t filtered_difference[aec_qmf_max_band];
    for (unsigned i = 0; i < band; ++i) {
        sum[i] = (std::int32_t{low[i]} + high[i]) * (1 << 10);
        difference[i] = (std::int32_t{low[i]} - high[i]) * (1 << 10);
    }
    // Low plus high gives back the filtered odd branch, which had the first coefficient set in
    // analysis. It takes the second set here, and the even branch the reverse, so both pass
    // through the same pair of filters and stay aligned.
    all_pass_cascade(sum, band, filtered_sum, all_pass_2, state.first);
    all_pass_cascade(difference, band, filtered_difference, all_pass_1, state.second);
    for (unsigned i = 0; i < band; ++i) {
        out[2 * i] = saturate16((filtered_difference[i] + 512) >> 10);
        out[2 * i + 1] = saturate16((filtered_sum[i] + 512) >> 10);
    }
}

}  // namespace qelconf
