#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace sndio {

// Calls `tick` once per period of the process clock (winport::clock(), which tests replace), on a
// thread of its own; late ticks are caught up. Stops and joins when destroyed.
class block_pump {
public:
    block_pump(std::chrono::nanoseconds period, std::function<void()> tick);
    ~block_pump();
    block_pump(const block_pump&) = delete;
    block_pump& operator=(const block_pump&) = delete;

private:
    void run();

    std::chrono::nanoseconds period_;
    std::function<void()> tick_;
    // Taken when the stream opens, so that the first block is due one period after it.
    std::chrono::steady_clock::time_point deadline_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace sndio
