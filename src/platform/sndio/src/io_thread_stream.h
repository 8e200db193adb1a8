#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sndio/sound_backend.h"

namespace sndio {

class soft_volume;

// One open device of a blocking sound API: a transfer waits until the device took or gave a
// whole block.
class block_io {
public:
    virtual ~block_io() = default;
    virtual bool read(int16_t* samples, size_t count) = 0;
    virtual bool write(const int16_t* samples, size_t count) = 0;
};

// A stream on a thread of its own that moves one block per round between the device and the
// callback. It ends when destroyed or when the device fails.
class io_thread_stream final : public sound_stream {
public:
    // `levels` null: the device's own mixer applies volume and mute.
    io_thread_stream(std::unique_ptr<block_io> io, size_t block, capture_callback capture,
                     playback_callback playback, std::shared_ptr<soft_volume> levels, std::string device);
    ~io_thread_stream() override;

private:
    void run();

    std::unique_ptr<block_io> io_;
    std::vector<int16_t> block_;
    capture_callback capture_;
    playback_callback playback_;
    std::shared_ptr<soft_volume> levels_;
    std::string device_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace sndio
