#include "winport/clock.h"

#include <atomic>
#include <new>

namespace winport {
namespace {

class SystemClock final : public Clock {
public:
    wall_time wall_now() const override { return std::chrono::system_clock::now(); }
    steady_time steady_now() const override { return std::chrono::steady_clock::now(); }
};

// Never destroyed: code that runs while a library unloads or the process exits (the SDK's unload
// trace, log records) still reads the time. Built in static storage rather than on the heap: a
// library unloaded with its pointer would leave a block nothing points to (a leak report per load).
Clock& system_clock() {
    alignas(SystemClock) static unsigned char storage[sizeof(SystemClock)];
    static Clock* const instance = new (storage) SystemClock;
    return *instance;
}

std::atomic<Clock*> current{nullptr};  // null: the system clock

}  // namespace

Clock& clock() {
    Clock* installed = current.load(std::memory_order_acquire);
    return installed ? *installed : system_clock();
}

void set_clock(Clock* replacement) {
    current.store(replacement, std::memory_order_release);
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
