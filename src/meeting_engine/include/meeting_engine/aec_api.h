#pragma once

#include <cstdint>

namespace qelconf {

// The echo canceller as the audio manager drives it, all from its worker thread.
class aec_api {
public:
    virtual void destroy() = 0;
    // Filters a speaker block in place (after mixing, before playing).
    virtual void process_render(std::int16_t* block, int n) = 0;
    // The block the speaker has just played: the echo reference.
    virtual void push_render(const std::int16_t* block, unsigned n) = 0;
    virtual void push_capture(const std::int16_t* block, int n) = 0;
    // The processed microphone samples since the last call; *out stays valid until the next
    // push_capture. The count is reset.
    virtual unsigned take_capture(std::int16_t** out) = 0;
    // The microphone's level above its usual level, in dB.
    virtual float get_level() = 0;
    // The lowest power gain the speaker is ducked to, clamped to [0.001, 1].
    virtual void set_min_render_gain(float gain) = 0;

protected:
    ~aec_api() = default;
};

// A canceller for 16000 or 32000 Hz mono; null for other rates. Released with destroy().
aec_api* create_aec(unsigned rate);

}  // namespace qelconf
