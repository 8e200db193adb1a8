/*
 * A thread waits in slices of at most 1 ms, rereads the clock after each and ticks once the
 * deadline has passed. The destructor sets the stop flag under the lock, wakes the thread and
 * joins it.
 */
#include "block_pump.h"

#include <algorithm>

#include "winport/clock.h"

namespace sndio {

namespace {
// The clock may be a test's, which moves without the real time: look at it this often.
constexpr std::chrono::milliseconds poll{1};
}  // namespace

block_pump::block_pump(std::chrono::nanoseconds period, std::function<void()> tick)
    : period_(period),
      tick_(std::move(tick)),
      deadline_(winport::clock().steady_now() + period),
      thread_([this] { run(); }) {}

block_pump::~block_pump() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void block_pump::run() {
    std::unique_lock guard(lock_);
    while (!stopping_) {
        const auto now = winport::clock().steady_now();
        if (now < deadline_) {
            const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline_ - now);
            wake_.wait_for(guard, std::min<std::chrono::nanoseconds>(left, poll));
            continue;
        }
        guard.unlock();
        tick_();
        guard.lock();
        // Steps from the old deadline, not from now, so lateness never adds up: with a 20 ms
        // period, waking 50 ms late gives three ticks in a row.
        deadline_ += period_;
    }
}

}  // namespace sndio
