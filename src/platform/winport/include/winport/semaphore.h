#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "winport/wait.h"

namespace winport {

// A counting semaphore between the threads of one process, with a maximum count.
class Semaphore {
public:
    Semaphore(std::int32_t initial, std::int32_t maximum);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Adds `count`; false, and no change, when that would pass the maximum or count is not positive.
    bool release(std::int32_t count = 1);

    // Takes one unit; false when `timeout` passed first. A zero timeout only tests;
    // `wait_forever` waits without limit.
    bool wait_for(std::chrono::nanoseconds timeout);
    void wait();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::int32_t count_;
    const std::int32_t maximum_;
};

}  // namespace winport
