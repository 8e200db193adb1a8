#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "winport/sound.h"

namespace winport::detail {

// Plays WAV files on ALSA's "default" device from a thread of its own, one sound at a time.
class AlsaSink : public SoundSink {
public:
    ~AlsaSink() override;
    bool play(const std::string& file, unsigned flags) override;
    void stop() override;
    bool busy() override;

private:
    void stop_locked();

    std::mutex mutex_;  // serialises play and stop
    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::shared_ptr<std::atomic<bool>> running_;
};

// The sink's log (set_sound_log).
void sound_log(const std::string& line);

}  // namespace winport::detail
