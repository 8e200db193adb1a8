#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "framework/module_threads.h"
#include "winport/clock.h"

namespace qel::callpad {

// One-shot timers on the process clock (winport, a test's own), one pending at a time, whose
// callbacks run on one thread of the timer's keeper, started with the first timer: a callback may
// set the timer again, which that same thread then waits for. Killing a timer, setting another
// and the timer's end wait for a callback already running on another thread than the caller's;
// the end also runs the cancellers that callback's work registered with the thread's keeper. No
// callback outlives the object. Never destroyed from its own callback.
class retry_timer {
public:
    retry_timer() = default;
    ~retry_timer();
    retry_timer(const retry_timer&) = delete;
    retry_timer& operator=(const retry_timer&) = delete;

    // A new timer's id (never 0); a pending one is killed first.
    uint32_t set(std::chrono::milliseconds delay, std::function<void()> callback);
    // False when `id` is not the pending timer (it fired or was killed).
    bool kill(uint32_t id);
    // The pending timer's id, 0 when none.
    uint32_t pending() const;

private:
    // The keeper's thread: waits for the pending timer's time, runs its callback, until the end.
    void run();
    // With `guard` held: until no callback runs on a thread other than this one.
    void wait_for_callback(std::unique_lock<std::mutex>& guard);

    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::function<void()> callback_;
    winport::Clock::steady_time due_{};
    uint32_t id_ = 0;
    uint32_t next_id_ = 0;
    bool started_ = false;
    bool ending_ = false;
    std::thread::id calling_;  // the thread running a callback now, none between them
    kx::utility::module_threads thread_;
};

}  // namespace qel::callpad
