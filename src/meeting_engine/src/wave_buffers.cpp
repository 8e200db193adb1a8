/*
 * A ring of sample blocks passed between a sound device's callbacks and the code that fills or
 * empties them. A queued block belongs to the device; the device side clears the mark when
 * finished and moves on in index order, and the other side polls done and queues the block again.
 */
#include <algorithm>

#include "meeting_engine/wave_device.h"

namespace qelconf {

wave_buffers::wave_buffers(unsigned count)
    : count_(count), samples_(std::size_t(count) * wave_block, 0), queued_(count, true) {}

void wave_buffers::device_fill(const std::int16_t* samples, std::size_t count) {
    std::lock_guard<std::mutex> guard(lock_);
    // With no queued block the captured samples are dropped and the position stays, so order is
    // kept.
    if (!queued_[device_at_]) return;
    std::int16_t* to = data(device_at_);
    const std::size_t n = std::min<std::size_t>(count, wave_block);
    std::copy_n(samples, n, to);
    // A short delivery is padded with silence; samples beyond one block are cut.
    std::fill(to + n, to + wave_block, std::int16_t{0});
    queued_[device_at_] = false;
    device_at_ = (device_at_ + 1) % count_;
}

void wave_buffers::device_play(std::int16_t* out, std::size_t count) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!queued_[device_at_]) return;  // the stream leaves silence
    std::copy_n(data(device_at_), std::min<std::size_t>(count, wave_block), out);
    queued_[device_at_] = false;
    device_at_ = (device_at_ + 1) % count_;
}

bool wave_buffers::done(unsigned index) {
    std::lock_guard<std::mutex> guard(lock_);
    return !queued_[index];
}

void wave_buffers::queue(unsigned index) {
    std::lock_guard<std::mutex> guard(lock_);
    queued_[index] = true;
}

void wave_buffers::queue_all_silent() {
    std::lock_guard<std::mutex> guard(lock_);
    std::fill(samples_.begin(), samples_.end(), std::int16_t{0});
    std::fill(queued_.begin(), queued_.end(), true);
    // The device starts again at block 0, so the other side must too.
    device_at_ = 0;
}

}  // namespace qelconf
