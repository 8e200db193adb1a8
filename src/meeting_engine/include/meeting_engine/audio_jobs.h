#pragma once

namespace qelconf {

// A sound source mixed into the speaker (a meeting speaker's stream, an RTMP player).
class if_audio_play_job {
public:
    // Nonzero when out now holds count samples at rate (a source with fewer zeroes the rest); 0
    // when it has nothing now.
    virtual int fill(short* out, unsigned count, int rate) = 0;
    // Percentage: 100 or more is unity, 0 or less silent.
    virtual int get_volume() = 0;

protected:
    ~if_audio_play_job() = default;
};

// A consumer of the microphone (the stream sender, the screen-share recorder). rate is always 48000;
// level is the echo canceller's voice level (1.0 without one).
class if_audio_capture_job {
public:
    virtual void on_capture(const short* data, unsigned count, int rate, float level) = 0;

protected:
    ~if_audio_capture_job() = default;
};

}  // namespace qelconf
