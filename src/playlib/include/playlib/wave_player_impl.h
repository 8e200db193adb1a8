#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "playlib/audio_engine.h"
#include "sipua/play.h"

namespace playlib {

// Plays a WAV file through the speaker, mixed with the calls. The play value is a loop flag:
// 0 plays the file once, any other value repeats it until `stop`.
class wave_player_impl final : public sipua::if_wave_player, private speaker_source {
public:
    explicit wave_player_impl(std::shared_ptr<audio_engine> engine) : engine_(std::move(engine)) {}

    void release() override;
    // Stops what plays; false (and nothing loaded) for a path that is no playable WAV file.
    bool load(const char* path) override;
    // False with nothing loaded or when the speaker cannot be opened.
    bool play(int value) override;
    void stop() override;

    // The file is still sounding (a loop until stopped).
    bool playing() const { return playing_.load(); }

private:
    ~wave_player_impl() = default;
    bool mix(int32_t* mix, size_t count) override;

    std::shared_ptr<audio_engine> engine_;
    std::mutex control_;
    std::vector<int16_t> samples_;  // at 48 kHz; changed only while off the speaker
    // Touched by the speaker's thread while on the speaker.
    size_t position_ = 0;
    bool loop_ = false;
    std::atomic<bool> playing_{false};
};

}  // namespace playlib
