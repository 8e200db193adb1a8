#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gstaudio/audio_file_source.h"

namespace sndio {
class sound_backend;
class sound_stream;
}  // namespace sndio

namespace qel::player {

// The sound of one local file (a file name, never a URI: a voice message, a video message's
// audio) decoded by GStreamer into a speaker stream of a sound backend of its own, so each file
// goes where the environment says at its start (QEL_SOUND). The speaker's thread pulls the
// audio and calls `on_end` there once: at the end of the file, when its decoding fails, or when
// no audio came within the first 10 s of the speaker's clock. Nothing in it waits for the
// decoder, so the UI thread that plays a file that stalls its decoder is never held.
class file_speaker {
public:
    file_speaker(const std::string& path, std::function<void()> on_end);
    ~file_speaker();
    file_speaker(const file_speaker&) = delete;
    file_speaker& operator=(const file_speaker&) = delete;

    // False when the file cannot be opened at all or no speaker opens.
    bool open_speaker();
    void close_speaker();
    // A speaker that is not running plays silence and the decoding holds.
    void set_running(bool running);

private:
    void fill(int16_t* samples, size_t count);

    std::mutex lock_;  // the source and the pending samples
    gstaudio::audio_file_source source_;
    std::vector<int16_t> pending_;
    size_t taken_ = 0;
    const std::function<void()> on_end_;
    std::atomic<bool> running_{false};
    bool started_ = false;   // the first audio came; under the lock
    int silent_blocks_ = 0;  // speaker thread only: blocks played before the first audio
    bool ended_ = false;     // speaker thread only
    std::unique_ptr<sndio::sound_backend> backend_;
    std::unique_ptr<sndio::sound_stream> speaker_;  // last: closed first
};

}  // namespace qel::player
