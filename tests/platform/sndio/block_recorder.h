/*
 * Test helpers that hand a sound backend its callbacks and let the test wait for their effect. A
 * mutex guards the counts and samples, since callbacks may run on another thread, and each call
 * wakes the waiters. The callbacks hold `this`, so a helper must outlive the stream or backend
 * that calls it.
 */
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "sndio/sound_backend.h"

namespace sndio {

// Keeps what a capture delivered, or counts what a playback asked for (filling each block with
// `fill`), and lets the test wait for a number of blocks with a bounded time-out.
class block_recorder {
public:
    capture_callback capture() {
        return [this](const int16_t* samples, size_t count) {
            // Samples and count change under one lock, so a test that has seen n blocks also finds
            // their samples.
            std::lock_guard guard(lock_);
            samples_.insert(samples_.end(), samples, samples + count);
            ++blocks_;
            changed_.notify_all();
        };
    }
    playback_callback playback(int16_t fill) {
        return [this, fill](int16_t* samples, size_t count) {
            // The block belongs to the caller, so it is filled before the lock is taken.
            std::fill(samples, samples + count, fill);
            std::lock_guard guard(lock_);
            ++blocks_;
            changed_.notify_all();
        };
    }
    // Returns at once if the count is already reached, and false on time-out. More blocks than
    // asked for may have come.
    bool wait_blocks(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, limit, [&] { return blocks_ >= count; });
    }
    size_t blocks() {
        std::lock_guard guard(lock_);
        return blocks_;
    }
    std::vector<int16_t> samples() {
        std::lock_guard guard(lock_);
        return samples_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    size_t blocks_ = 0;
    std::vector<int16_t> samples_;
};

// Counts change notices.
class notice_counter {
public:
    change_callback callback() {
        return [this] {
            std::lock_guard guard(lock_);
            ++count_;
            changed_.notify_all();
        };
    }
    // Read count() before the action and pass it here; a notice that arrives before the wait
    // begins then still counts.
    bool wait_more_than(int count, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, limit, [&] { return count_ > count; });
    }
    int count() {
        std::lock_guard guard(lock_);
        return count_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    int count_ = 0;
};

}  // namespace sndio
