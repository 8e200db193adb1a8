// The registration's retry timer: one pending timer on the process clock, set again from its own
// callback, killed, and ended with a callback running.
#include "retry_timer.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

#include "framework/module_threads.h"
#include "hang_guard.h"
#include "winport/clock.h"

namespace {

using namespace std::chrono_literals;
using qel::callpad::retry_timer;

// A timer fires once its time passed on the process clock; a callback may set it again, which
// fires in turn; a killed timer is no longer pending, and a second kill of it says so.
TEST(RetryTimer, FiresWhenItsTimePassedAndIsSetAgainFromItsCallbackOrKilled) {
    winport::ManualClock clock;
    winport::ScopedClock scope(clock);
    retry_timer timer;
    std::atomic<int> fired{0};

    const uint32_t killed = timer.set(30s, [&] { fired += 100; });
    EXPECT_EQ(timer.pending(), killed);
    EXPECT_TRUE(timer.kill(killed));
    EXPECT_FALSE(timer.kill(killed)) << "killed already";
    EXPECT_EQ(timer.pending(), 0u);

    std::function<void()> again = [&] {
        if (++fired == 1) timer.set(30s, again);
    };
    const uint32_t first = timer.set(30s, again);
    EXPECT_NE(first, killed);
    clock.advance(30s);
    ASSERT_TRUE(hang_guard::poll_until([&] { return fired == 1 && timer.pending() != 0; }, 5s));
    EXPECT_NE(timer.pending(), first) << "set again from its callback: a new timer";
    EXPECT_FALSE(timer.kill(first)) << "it fired";
    clock.advance(30s);
    ASSERT_TRUE(hang_guard::poll_until([&] { return fired == 2; }, 5s));
    EXPECT_EQ(timer.pending(), 0u);
}

// The timer's end waits for a callback that set the timer again and is still running, and runs
// the cancellers its work registered with the keeper of the thread it runs on (as an HTTP
// transfer of the callback's would be cancelled): the callback never outlives the timer.
TEST(RetryTimer, TheEndCancelsAndWaitsForACallbackThatSetTheTimerAgain) {
    // The keeper a callback's work falls back to on a thread no keeper started.
    qel::kx::utility::module_threads own;
    std::mutex lock;
    std::condition_variable changed;
    bool entered = false, cancelled = false, returned = false;
    auto timer = std::make_unique<retry_timer>();
    retry_timer* const timer_of_callback = timer.get();
    timer->set(0ms, [&] {
        timer_of_callback->set(1h, [] {});
        const qel::kx::utility::keeper_token keeper = qel::kx::utility::thread_keeper_or(own);
        const uint64_t key = qel::kx::utility::add_canceller_to(*keeper, [&] {
            std::lock_guard hold(lock);
            cancelled = true;
            changed.notify_all();
        });
        std::unique_lock hold(lock);
        entered = true;
        changed.notify_all();
        changed.wait(hold, [&] { return cancelled; });
        hold.unlock();
        keeper->remove_canceller(key);
        hold.lock();
        returned = true;
        changed.notify_all();
    });
    {
        std::unique_lock hold(lock);
        ASSERT_TRUE(changed.wait_for(hold, hang_guard::limit(5s), [&] { return entered; }));
    }
    timer.reset();
    std::unique_lock hold(lock);
    const bool ended_first = returned;
    cancelled = true;
    changed.notify_all();
    ASSERT_TRUE(changed.wait_for(hold, hang_guard::limit(5s), [&] { return returned; }));
    EXPECT_TRUE(ended_first) << "the timer's end returned while its callback ran";
}

}  // namespace
