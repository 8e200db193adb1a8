/*
 * Generates 16-bit test samples and measures their energy; a fixed seed makes the noise repeatable
 * from run to run.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

// Test sounds for the echo canceller and the audio manager.
namespace qelconf::testing_sound {

using samples = std::vector<short>;

// Rounds to the nearest integer and limits symmetrically: 40000 becomes 32767 and -40000 becomes
// -32767.
inline short clamp16(double v) {
    return static_cast<short>(std::clamp(std::lround(v), -32767L, 32767L));
}

inline samples white_noise(unsigned seed, std::size_t n, double deviation) {
    std::mt19937 random(seed);
    std::normal_distribution<double> value(0, deviation);
    samples s(n);
    for (short& v : s) v = clamp16(value(random));
    return s;
}

// Noise shaped like speech: low-passed, in syllables of about 200 ms with short pauses.
inline samples speech_like(unsigned rate, std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> value(0, 1);
    samples s(n);
    double low = 0;
    for (std::size_t i = 0; i < n; ++i) {
        low += 0.3 * (value(random) - low);
        // The 2.5 Hz sine repeats every 400 ms; adding 0.3 and cutting at zero leaves about 240 ms
        // of sound and 160 ms of silence.
        const double syllable = std::max(0.0, std::sin(2 * M_PI * 2.5 * double(i) / rate) + 0.3);
        s[i] = clamp16(20000 * syllable * low);
    }
    return s;
}

inline double energy(const samples& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return sum;
}

// Takes a ratio of energies, not of amplitudes: 100 gives 20 dB.
inline double db(double power_ratio) {
    return 10 * std::log10(power_ratio);
}

}  // namespace qelconf::testing_sound
