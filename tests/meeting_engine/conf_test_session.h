/*
 * Records a session's events under a lock so that a test can wait for them or count them from
 * another thread. Events are never removed, so a wait also succeeds for one that came before it
 * began; to see a repeat, ask for a higher count.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "hang_guard.h"
#include "meeting_engine/qelconf.h"

namespace qelconf::test {

// The caller's sink: every event the session raised, in order.
class recorded_events final : public if_video_conf::event_dispatch {
public:
    void send_conf_event(std::int32_t code, std::int32_t data) override {
        {
            std::lock_guard<std::mutex> guard(lock_);
            events_.emplace_back(code, data);
        }
        // Notified after the lock is released, so a woken waiter can take it straight away.
        changed_.notify_all();
    }
    // Waits (real time, bounded by the tests' floor) until the event came `times` times.
    bool wait_for(std::int32_t code, std::int32_t data, std::size_t times = 1,
                  std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock<std::mutex> guard(lock_);
        return changed_.wait_for(guard, hang_guard::limit(limit),
                                 [&] { return count_locked(code, data) >= times; });
    }
    // Counts by code alone, whatever the data, unlike wait_for, which matches both.
    std::size_t count(std::int32_t code) {
        std::lock_guard<std::mutex> guard(lock_);
        return static_cast<std::size_t>(
            std::count_if(events_.begin(), events_.end(), [&](const auto& e) { return e.first == code; }));
    }

private:
    // The caller must hold lock_, which is not recursive, so this must not lock it again.
    std::size_t count_locked(std::int32_t code, std::int32_t data) const {
        return static_cast<std::size_t>(
            std::count(events_.begin(), events_.end(), std::make_pair(code, data)));
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::pair<std::int32_t, std::int32_t>> events_;
};

}  // namespace qelconf::test
