#pragma once

#include <cstdint>

namespace qelconf {

// Follows the usual level of a signal (in dB) and a floor under it, so that a level can be told
// relative to what the signal normally carries.
class level_tracker {
public:
    explicit level_tracker(unsigned rate) : rate_(static_cast<float>(rate)) {}

    // One update with level (dB) measured over n samples; the level above the tracked level.
    float update(float level, unsigned n);

    float tracked() const { return tracked_; }

private:
    float rate_;
    float tracked_ = 50.0f;
    float floor_ = 50.0f;
    int state_ = 0;
    float time_above_ = 0;
    float time_below_ = 0;
    float threshold_ = 0;
    float elapsed_ = 0;
    float below_threshold_ = 0;
};

// Level in dB of a block from its energy (sum of squares): 0 for blocks of mean power 1 or less.
float aec_block_level(double energy, unsigned n);
double aec_block_energy(const std::int16_t* samples, unsigned n);

}  // namespace qelconf
