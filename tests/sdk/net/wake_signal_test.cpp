// The receive thread's wake-up: kept when given early, taken once, woken across threads.
#include "parlo_net/wake_signal.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
using parlo::network::WakeSignal;
using Clock = std::chrono::steady_clock;

// How long one wait took.
std::chrono::nanoseconds timedWait(WakeSignal& signal, std::chrono::nanoseconds limit) {
    const auto begun = Clock::now();
    signal.waitFor(limit);
    return Clock::now() - begun;
}

TEST(WakeSignal, ANotificationGivenBeforeTheWaitIsTakenOnce) {
    WakeSignal signal;
    signal.notify();
    signal.notify();
    EXPECT_LT(timedWait(signal, 30s), 10s);
    EXPECT_GE(timedWait(signal, 50ms), 40ms);
}

TEST(WakeSignal, AWaitWithoutNotificationEndsAtItsLimit) {
    WakeSignal signal;
    EXPECT_GE(timedWait(signal, 50ms), 40ms);
    EXPECT_LT(timedWait(signal, 0ns), 10s);
}

TEST(WakeSignal, ANotifyFromAnotherThreadWakesTheSleeper) {
    WakeSignal signal;
    std::atomic<bool> given{false};
    std::thread waker([&] {
        std::this_thread::sleep_for(20ms);
        given = true;
        signal.notify();
    });
    // A spurious return is allowed: the waiter waits on until it sees what the notify follows.
    const auto begun = Clock::now();
    while (!given && Clock::now() - begun < 30s) signal.waitFor(30s);
    const auto waited = Clock::now() - begun;
    waker.join();
    EXPECT_TRUE(given);
    EXPECT_LT(waited, 10s);
}

}  // namespace
