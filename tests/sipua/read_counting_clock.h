#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "wait_for.h"
#include "winport/clock.h"

// A manual clock that counts how often its steady time was read. A thread that reads the time on
// every pass of its loop (and no other thread reading it) has made a full pass at the current
// time once the count grew by more than two passes' reads: that is the sentinel a check of
// "nothing happened" waits for.
class ReadCountingClock : public winport::ManualClock {
public:
    steady_time steady_now() const override {
        reads_.fetch_add(1, std::memory_order_relaxed);
        return ManualClock::steady_now();
    }
    // Waits until the clock was read `count` more times than when called.
    bool wait_reads(uint64_t count, std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) const {
        const uint64_t start = reads_.load(std::memory_order_relaxed);
        return wait_for([&] { return reads_.load(std::memory_order_relaxed) >= start + count; }, limit);
    }

private:
    mutable std::atomic<uint64_t> reads_{0};
};
