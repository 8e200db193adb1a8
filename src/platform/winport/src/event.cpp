/*
 * A flag guarded by a mutex and awaited on a condition variable: a manual event stays set until
 * reset() clears it, an automatic one is used up by the wait that sees it.
 */
#include "winport/event.h"

namespace winport {

Event::Event(Reset reset, bool initially_set) : reset_(reset), set_(initially_set) {}

void Event::set() {
    {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    if (reset_ == Reset::manual) {
        changed_.notify_all();
    } else {
        changed_.notify_one();
    }
}

void Event::reset() {
    std::lock_guard lock(mutex_);
    set_ = false;
}

// Runs as the wait predicate with mutex_ held, so testing and clearing are one step and two
// waiters cannot both take one automatic set.
bool Event::take_locked() {
    if (!set_) return false;
    if (reset_ == Reset::automatic) set_ = false;
    return true;
}

bool Event::wait_for(std::chrono::nanoseconds timeout) {
    if (timeout >= wait_forever) {
        wait();
        return true;
    }
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return take_locked(); });
}

void Event::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return take_locked(); });
}

}  // namespace winport
