#pragma once

namespace qelconf {

// Half spectrum of a 128-sample block: 65 bins, bins 0 and 64 real.
struct aec_spectrum {
    static constexpr int bins = 65;
    float re[bins];
    float im[bins];
};

// The echo suppressor's 128-point real transform. The forward transform is unscaled; the inverse
// gives 64 times the signal, so a round trip divides by 64.
void aec_rdft_forward(const float (&in)[128], aec_spectrum& out);
void aec_rdft_inverse(const aec_spectrum& in, float (&out)[128]);

}  // namespace qelconf
