#include "hand_off.h"

namespace bench {

// The waiter is woken once the lock is let go: woken under it, on one CPU it runs at once, finds
// the lock taken and sleeps again until the giver lets go, two more switches per hand-off.
void HandOff::give(int value) {
    {
        std::lock_guard lock(mutex_);
        value_ = value;
    }
    changed_.notify_one();
}

std::optional<int> HandOff::take(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [&] { return value_.has_value() || stopping_; });
    std::optional<int> taken;
    taken.swap(value_);
    return taken;
}

void HandOff::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_one();
}

}  // namespace bench
