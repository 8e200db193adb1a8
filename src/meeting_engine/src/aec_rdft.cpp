/*
 * Transforms 128 real samples into a half spectrum and back, using one complex transform in double
 * precision on a local array. Forward followed by inverse returns the input times 64.
 */
#include "meeting_engine/aec_rdft.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace qelconf {
namespace {

constexpr int size = 128;
using cfloat = std::complex<double>;

struct twiddles {
    cfloat w[size / 2];
    twiddles() {
        for (int k = 0; k < size / 2; ++k) w[k] = std::polar(1.0, -2.0 * std::numbers::pi * k / size);
    }
};

// Iterative radix-2 transform in place; sign -1 forward, +1 inverse (both unscaled).
void transform(cfloat (&a)[size], int sign) {
    static const twiddles table;
    // Bit-reversal reordering: j counts with its carry running downwards, so i = 1, 2, 3 pairs
    // with j = 64, 32, 96. The test i < j swaps a pair once instead of swapping it back.
    for (int i = 1, j = 0; i < size; ++i) {
        int bit = size >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (int len = 2; len <= size; len <<= 1) {
        // One table serves all lengths: length 2 uses w[0] alone, length 128 steps through all 64
        // entries.
        const int stride = size / len;
        for (int start = 0; start < size; start += len) {
            for (int k = 0; k < len / 2; ++k) {
                cfloat w = table.w[k * stride];
                if (sign > 0) w = std::conj(w);
                const cfloat odd = a[start + k + len / 2] * w;
                a[start + k + len / 2] = a[start + k] - odd;
                a[start + k] += odd;
            }
        }
    }
}

}  // namespace

void aec_rdft_forward(const float (&in)[128], aec_spectrum& out) {
    cfloat a[size];
    for (int n = 0; n < size; ++n) a[n] = in[n];
    transform(a, -1);
    for (int k = 0; k < aec_spectrum::bins; ++k) {
        out.re[k] = static_cast<float>(a[k].real());
        out.im[k] = static_cast<float>(a[k].imag());
    }
    // Real input has no imaginary part in these two bins, so rounding residue is cleared.
    out.im[0] = 0.0f;
    out.im[size / 2] = 0.0f;
}

void aec_rdft_inverse(const aec_spectrum& in, float (&out)[128]) {
    cfloat a[size];
    a[0] = in.re[0];
    a[size / 2] = in.re[size / 2];
    for (int k = 1; k < size / 2; ++k) {
        a[k] = cfloat(in.re[k], in.im[k]);
        // The mirrored conjugate half makes the inverse come out real; im[0] and im[64] are
        // ignored.
        a[size - k] = std::conj(a[k]);
    }
    transform(a, +1);
    // The unscaled inverse gives 128 times the signal; the core's formulas expect 64 times.
    for (int n = 0; n < size; ++n) out[n] = static_cast<float>(a[n].real() / 2.0);
}

}  // namespace qelconf
