#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "winport/wait.h"

namespace winport {

// An event between the threads of one process. A manual-reset event, once set, releases every
// waiter until it is reset; an auto-reset event releases exactly one waiter per set and is reset
// by that release (a set with no waiter stays until the next wait).
class Event {
public:
    enum class Reset { manual, automatic };

    explicit Event(Reset reset, bool initially_set = false);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void set();
    void reset();

    // Waits until the event is set; true when it was, false when `timeout` passed first.
    // A zero timeout only tests;
    // `wait_forever` waits without limit.
    bool wait_for(std::chrono::nanoseconds timeout);
    void wait();

private:
    bool take_locked();

    std::mutex mutex_;
    std::condition_variable changed_;
    const Reset reset_;
    bool set_;
};

}  // namespace winport
