/*
 * Makes a 16-bit sine and measures the level and pitch of samples such as a codec returns. The
 * measurements skip the first samples up to `from`, so a settling time can be left out; `from`
 * must stay below the sample count, because what remains is the divisor.
 */
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qelconf::testing_tone {

inline std::vector<short> sine(double frequency, unsigned rate, std::size_t samples,
                               double amplitude = 10000) {
    std::vector<short> s(samples);
    for (std::size_t i = 0; i < samples; ++i) {
        s[i] = static_cast<short>(std::lround(amplitude * std::sin(2 * M_PI * frequency * double(i) / rate)));
    }
    return s;
}

inline double rms(const std::vector<short>& s, std::size_t from) {
    double sum = 0;
    for (std::size_t i = from; i < s.size(); ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(s.size() - from));
}

// Frequency through zero crossings, so a codec that keeps the level but not the pitch fails.
inline double frequency(const std::vector<short>& s, std::size_t from, unsigned rate) {
    int crossings = 0;
    for (std::size_t i = from + 1; i < s.size(); ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    // Two sign changes make one period: 200 crossings in 1600 samples at 16000 per second give 200
    // / 2 * 16000 / 1600 = 1000 Hz.
    return crossings / 2.0 * rate / double(s.size() - from);
}

inline double level_db(const std::vector<short>& out, std::size_t from, const std::vector<short>& in) {
    return 20 * std::log10(rms(out, from) / rms(in, 0));
}

}  // namespace qelconf::testing_tone
