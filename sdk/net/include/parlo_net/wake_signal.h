#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace parlo::network {

// Wakes one waiting thread, for a hand-off whose data a mutex of its own guards: the producer
// changes the data, then notifies; the waiter looks at the data, and waits when there is
// nothing. A notification given while nobody waits is kept for the next wait. Unlike a condition
// variable it needs no mutex of its own, so the waiter does not take one back on waking, and a
// notify with nobody asleep makes no system call.
class WakeSignal {
public:
    void notify();
    // Returns once notified (taking the notification), after about `limit`, or spuriously.
    void waitFor(std::chrono::nanoseconds limit);

private:
    enum : std::uint32_t { idle = 0, notified = 1, sleeping = 2 };
    std::atomic<std::uint32_t> state_{idle};
};

}  // namespace parlo::network
