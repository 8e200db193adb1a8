#pragma once

#include <cstdint>

#include "meeting_engine/level_tracker.h"

namespace qelconf {

// Attenuates the speaker while the local person talks and echo coupling is seen, so that the far
// end's sound does not drown the near end in the microphone. Gains are power gains.
class render_ducker {
public:
    explicit render_ducker(unsigned rate) : rate_(rate), level_(rate) {}

    // Scales the speaker block in place. voice_level is the microphone's level above its usual
    // level (dB); coupling the echo coupling factor.
    void process(std::int16_t* block, unsigned n, float voice_level, float coupling);

    // Clamped to [0.001, 1].
    void set_min_gain(float gain);
    float gain() const { return gain_; }

private:
    unsigned rate_;
    level_tracker level_;
    float min_gain_ = 1.0f;
    float gain_ = 1.0f;
    float render_peak_ = 0;
    float capture_peak_ = 0;
    int amplitude_ = 8192;
};

}  // namespace qelconf
