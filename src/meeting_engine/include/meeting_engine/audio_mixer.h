#pragma once

#include <cstdint>

#include "meeting_engine/audio_jobs.h"

namespace qelconf {

// Mixes the play jobs into 10-ms blocks at 48 kHz. An overloaded mix lowers the common gain
// (mix_gain, Q9) instead of clipping hard, and slowly raises it again while the mix stays loud
// but below the limit; what still exceeds 16 bits is saturated, never wrapped.
class audio_mixer {
public:
    static constexpr unsigned block = 480;
    static constexpr int unity_gain = 512;

    // Asks every non-null job for a block (the caller holds the lock guarding them); false when no
    // job gave sound.
    bool mix(if_audio_play_job* const* jobs, unsigned count, std::int16_t (&out)[block]);

    int mix_gain() const { return mix_gain_; }
    void reset_gain() { mix_gain_ = unity_gain; }

private:
    int mix_gain_ = unity_gain;
};

}  // namespace qelconf
