#pragma once

#include <chrono>
#include <mutex>

namespace winport {

// The one source of time for the framework and the SDK. Code that reads the time or measures
// a duration asks clock(); tests install a ManualClock so that seconds and minutes pass at once.
class Clock {
public:
    using wall_time = std::chrono::system_clock::time_point;
    using steady_time = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;
    virtual wall_time wall_now() const = 0;
    virtual steady_time steady_now() const = 0;
};

// The clock in force: the system clock unless a test installed another.
Clock& clock();

// Installs `replacement` process-wide (nullptr restores the system clock). The caller keeps
// ownership and must restore before destroying it.
void set_clock(Clock* replacement);

// A clock that moves only when told to; both times advance together.
class ManualClock : public Clock {
public:
    explicit ManualClock(wall_time start = wall_time{std::chrono::seconds{1'700'000'000}});

    wall_time wall_now() const override;
    steady_time steady_now() const override;

    void advance(std::chrono::nanoseconds by);
    void set_wall(wall_time at);

private:
    mutable std::mutex mutex_;
    wall_time wall_;
    steady_time steady_;
};

// Installs a clock for the lifetime of a scope.
class ScopedClock {
public:
    explicit ScopedClock(Clock& replacement) { set_clock(&replacement); }
    ~ScopedClock() { set_clock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace winport
