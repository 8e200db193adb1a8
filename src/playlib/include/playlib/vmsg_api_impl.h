#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "playlib/audio_engine.h"
#include "playlib/play_factory_impl.h"
#include "sipua/play.h"

namespace playlib {

// The voice-message object: `open` decodes a whole local audio file (what GStreamer decodes) to
// the speaker's rate, `play` mixes it into the speaker once. Its speaker is its own, opened at
// the first `play`, so voice messages play without the factory's `init`.
class vmsg_api_impl final : public sipua::if_vmsg_api, private speaker_source {
public:
    // Voice messages longer than this are refused rather than held in memory.
    static constexpr int max_length_ms = 30 * 60 * 1000;

    explicit vmsg_api_impl(play_factory_impl::backend_opener opener = sndio::open_sound_backend);
    ~vmsg_api_impl();

    // Stops what plays; 0 when the file holds audio, -1 (and nothing open) otherwise.
    int open(const char* path) override;
    // Nothing plays afterwards and the position reads the length.
    void stop() override;
    // 0 with nothing open.
    int length_ms() override;
    // Below the length only while the file plays or waits to be played.
    int position_ms() override;
    // 0 when the opened file starts from its beginning; -1 with nothing open or no speaker.
    int play() override;

private:
    bool mix(int32_t* mix, size_t count) override;
    void take_off_speaker();

    play_factory_impl::backend_opener opener_;
    std::mutex control_;
    std::shared_ptr<audio_engine> engine_;
    std::vector<int16_t> samples_;  // at 48 kHz; changed only while off the speaker
    std::atomic<size_t> position_{0};
};

}  // namespace playlib
