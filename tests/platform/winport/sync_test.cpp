/*
 * Tests the event and the semaphore with real threads: waiters count themselves in an atomic once
 * released, while the test thread polls that count up to a deadline and joins them at the end. A
 * release is often followed by a wait of zero length, which shows whether anything was left over
 * for one more waiter. The waiters' own waits are bounded, so a lost wake-up ends as a failed
 * count and not as a hanging join.
 */
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "hang_guard.h"
#include "winport/event.h"
#include "winport/semaphore.h"

using namespace std::chrono_literals;
using winport::Event;
using winport::Semaphore;

namespace {

// Starts `count` threads that each run `wait` once and count the ones that were released.
template <typename Wait>
std::vector<std::thread> start_waiters(int count, std::atomic<int>& woken, Wait wait) {
    // The counter is captured by reference and the wait by copy, so the counter and whatever the
    // wait refers to must outlive the threads: callers declare them first and join before
    // returning. A wait that times out is not counted.
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&woken, wait] {
            if (wait()) ++woken;
        });
    }
    return threads;
}

// Far past what a loaded machine takes: a waiter that is never released ends the test anyway.
constexpr auto kWaiterBound = 20s;

bool eventually_within_bound(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(kWaiterBound);
    // The condition is tested before the clock, so one that already holds passes even when the
    // deadline has gone by.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

void join(std::vector<std::thread>& threads) {
    for (std::thread& thread : threads) thread.join();
}

TEST(Event, SetFromAnotherThreadWakesAWaiter) {
    Event event(Event::Reset::automatic);
    std::thread setter([&] {
        // The pause lets the other thread reach its wait first. The result does not depend on it,
        // because a set event stays set until a wait takes it.
        std::this_thread::sleep_for(20ms);
        event.set();
    });
    EXPECT_TRUE(event.wait_for(winport::wait_forever));
    setter.join();
    EXPECT_FALSE(event.wait_for(0ms));  // the release reset it
}

TEST(Event, AutoResetReleasesOneWaiterPerSet) {
    Event event(Event::Reset::automatic);
    std::atomic<int> woken{0};
    auto waiters = start_waiters(3, woken, [&] { return event.wait_for(hang_guard::limit(kWaiterBound)); });
    for (int released = 1; released <= 3; ++released) {
        event.set();
        if (!eventually_within_bound([&] { return woken >= released; })) {
            ADD_FAILURE() << "set " << released << " released no waiter";
            // Leaves the loop and not the test, because the threads must still be joined:
            // destroying a joinable std::thread terminates the program.
            break;
        }
        // The release took the set, so no other waiter can follow it.
        EXPECT_FALSE(event.wait_for(0ms)) << released;
        EXPECT_EQ(woken, released);
    }
    join(waiters);
    EXPECT_EQ(woken, 3);
}

TEST(Event, ManualResetReleasesAllWaitersUntilReset) {
    Event event(Event::Reset::manual);
    std::atomic<int> woken{0};
    auto waiters = start_waiters(3, woken, [&] { return event.wait_for(hang_guard::limit(kWaiterBound)); });
    event.set();
    // All three have to be through before the reset below; a thread that started late would
    // otherwise find the event unset and wait out its whole bound.
    join(waiters);
    EXPECT_EQ(woken, 3);
    EXPECT_TRUE(event.wait_for(0ms));  // still set
    event.reset();
    EXPECT_FALSE(event.wait_for(0ms));
}

TEST(Event, TimedWaitsTimeOut) {
    Event automatic(Event::Reset::automatic);
    Event manual(Event::Reset::manual);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(automatic.wait_for(20ms));
    EXPECT_FALSE(manual.wait_for(20ms));
    // The waits run one after the other, so their times add up: 20 ms + 20 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 40ms);
    EXPECT_TRUE(Event(Event::Reset::automatic, true).wait_for(0ms));  // created set
}

TEST(Semaphore, CountsUpToItsMaximum) {
    // The count runs 1, 0 after the first wait, still 0 after the refused release of 3, 2 after
    // the release of 2, still 2 after the refused one, and 0 after two more waits.
    Semaphore semaphore(1, 2);
    EXPECT_TRUE(semaphore.wait_for(0ms));
    EXPECT_FALSE(semaphore.wait_for(10ms));
    EXPECT_FALSE(semaphore.release(3));  // past the maximum: refused, nothing added
    EXPECT_TRUE(semaphore.release(2));
    EXPECT_FALSE(semaphore.release(1));
    EXPECT_TRUE(semaphore.wait_for(0ms));
    EXPECT_TRUE(semaphore.wait_for(0ms));
    EXPECT_FALSE(semaphore.wait_for(0ms));
}

TEST(Semaphore, ReleaseWakesAsManyWaitersAsItAdds) {
    Semaphore semaphore(0, 10);
    std::atomic<int> woken{0};
    auto waiters = start_waiters(3, woken, [&] { return semaphore.wait_for(hang_guard::limit(kWaiterBound)); });
    semaphore.release(2);
    // Both waiters must have taken their units before the test thread tries a wait of its own, or
    // it could take one of the two from them.
    EXPECT_TRUE(eventually_within_bound([&] { return woken >= 2; }));
    // Both units are taken, so the third waiter waits on.
    EXPECT_FALSE(semaphore.wait_for(0ms));
    EXPECT_EQ(woken, 2);
    semaphore.release(1);
    join(waiters);
    EXPECT_EQ(woken, 3);
}

}  // namespace
