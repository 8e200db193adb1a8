#include "winport/clock.h"

#include <atomic>

namespace winport {
namespace {

class SystemClock final : public Clock {
public:
    wall_time wall_now() const override { return std::chrono::system_clock::now(); }
    steady_time steady_now() const override { return std::chrono::steady_clock::now(); }
};

SystemClock system_clock_instance;
std::atomic<Clock*> current{&system_clock_instance};

}  // namespace

Clock& clock() { return *current.load(std::memory_order_acquire); }

void set_clock(Clock* replacement) {
    current.store(replacement ? replacement : &system_clock_instance, std::memory_order_release);
}

ManualClock::ManualClock(wall_time start) : wall_(start), steady_(steady_time{}) {}

Clock::wall_time ManualClock::wall_now() const {
    std::lock_guard lock(mutex_);
    return wall_;
}

Clock::steady_time ManualClock::steady_now() const {
    std::lock_guard lock(mutex_);
    return steady_;
}

void ManualClock::advance(std::chrono::nanoseconds by) {
    std::lock_guard lock(mutex_);
    wall_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(by);
    steady_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(by);
}

void ManualClock::set_wall(wall_time at) {
    std::lock_guard lock(mutex_);
    wall_ = at;
}

}  // namespace winport
