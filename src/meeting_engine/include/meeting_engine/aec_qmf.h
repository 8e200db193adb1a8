#pragma once

#include <cstdint>

namespace qelconf {

// Two-band quadrature-mirror filter bank of all-pass cascades: splits 32-kHz sound into a lower
// (0-8 kHz) and an upper (8-16 kHz) band of 16 kHz each and joins them again.
struct aec_qmf_state {
    std::int32_t first[6] = {};
    std::int32_t second[6] = {};
};

constexpr unsigned aec_qmf_max_band = 64;

// n is the input length (even, at most 2 x aec_qmf_max_band); each band gets n / 2 samples.
void aec_qmf_analysis(const std::int16_t* in, unsigned n, std::int16_t* low, std::int16_t* high,
                      aec_qmf_state& state);
// band is the length of each band (at most aec_qmf_max_band); out gets 2 x band samples.
void aec_qmf_synthesis(const std::int16_t* low, const std::int16_t* high, unsigned band, std::int16_t* out,
                       aec_qmf_state& state);

}  // namespace qelconf
