#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "winport/clock.h"

namespace parlo::manager {

// Waits on `condition` while `keepWaiting` holds, at most `limit` of the SDK's clock in all: one
// deadline for the whole wait, however often the waiter wakes.
template <class Predicate>
void waitUpTo(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
              std::chrono::nanoseconds limit, Predicate keepWaiting) {
    const auto deadline = winport::clock().steady_now() + limit;
    while (keepWaiting()) {
        const auto now = winport::clock().steady_now();
        if (now >= deadline) return;
        condition.wait_for(lock, std::min<std::chrono::nanoseconds>(deadline - now, limit));
    }
}

}  // namespace parlo::manager
