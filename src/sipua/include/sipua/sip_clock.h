#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "winport/event.h"

namespace sipua {

// Milliseconds of the process's monotonic clock (winport's, so tests can drive it), cut to 32 bits
// like a tick counter: the value wraps after 49.7 days, and all comparisons use differences.
uint32_t tick_count();

// Milliseconds from `earlier` to `later`, right across the 32-bit wrap.
inline uint32_t ticks_since(uint32_t later, uint32_t earlier) {
    return later - earlier;
}

// The engine's time: 64-bit milliseconds accumulated from 32-bit tick differences, so it never
// wraps. Only the engine's worker updates it; other threads read the snapshot.
class sip_clock {
public:
    sip_clock() : last_(tick_count()) {}

    void update() {
        const uint32_t raw = tick_count();
        total_ += ticks_since(raw, last_);
        last_ = raw;
        now_.store(total_, std::memory_order_release);
    }
    uint64_t now() const { return now_.load(std::memory_order_acquire); }

private:
    uint64_t total_ = 0;
    uint32_t last_;
    std::atomic<uint64_t> now_{0};
};

// Waits for `event` at most `ms` milliseconds of the clock; true when it was set. The wait runs in
// short real-time slices and measures the limit on the clock, so a test's clock ends it.
bool wait_event(winport::Event& event, uint32_t ms);

}  // namespace sipua
