/*
 * Moves audio between a blocking device and a callback on one thread, reusing a single block
 * buffer. Captured samples get volume and mute before the callback sees them, played ones after it
 * has filled them. A failed transfer ends the loop without telling the owner.
 */
#include "io_thread_stream.h"

#include <algorithm>

#include "soft_volume.h"

namespace sndio {

io_thread_stream::io_thread_stream(std::unique_ptr<block_io> io, size_t block, capture_callback capture,
                                   playback_callback playback, std::shared_ptr<soft_volume> levels,
                                   std::string device)
    : io_(std::move(io)),
      block_(block),
      capture_(std::move(capture)),
      playback_(std::move(playback)),
      levels_(std::move(levels)),
      device_(std::move(device)),
      thread_([this] { run(); }) {}

io_thread_stream::~io_thread_stream() {
    stopping_ = true;
    // The flag is read only between rounds, so this waits for the current transfer and callback to
    // finish.
    thread_.join();
}

void io_thread_stream::run() {
    // The callback that is set decides the direction; capture wins if both are.
    const device_kind kind = capture_ ? device_kind::capture : device_kind::playback;
    while (!stopping_) {
        if (kind == device_kind::capture) {
            if (!io_->read(block_.data(), block_.size())) return;
            if (levels_) levels_->apply(kind, device_, block_.data(), block_.size());
            capture_(block_.data(), block_.size());
        } else {
            std::fill(block_.begin(), block_.end(), int16_t(0));
            playback_(block_.data(), block_.size());
            if (levels_) levels_->apply(kind, device_, block_.data(), block_.size());
            if (!io_->write(block_.data(), block_.size())) return;
        }
    }
}

}  // namespace sndio
