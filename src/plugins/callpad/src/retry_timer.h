#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace qel::callpad {

// One-shot timers on the process clock (winport), each on a thread of its own that runs the
// callback there. Killing a timer waits for a callback already running: no callback outlives
// its kill or the object.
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
    void stop_thread(std::unique_lock<std::mutex>& guard);

    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::thread thread_;
    uint32_t id_ = 0;
    uint32_t next_id_ = 0;
    bool cancelled_ = false;
};

}  // namespace qel::callpad
