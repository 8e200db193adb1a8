#include <atomic>
#include <cstdlib>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "engine_test_support.h"
#include "hang_guard.h"
#include "parlo_base/config_mgr.h"
#include "parlo_core/log_capture.h"
#include "parlo_services/task_pool_mgr.h"
#include "readings_clock.h"

using namespace std::chrono_literals;
using parlo::manager::TaskPoolMgr;
using services_test::eventually;

namespace {

// True once the pool's shutdown has come to its wait for the workers.
bool joining(const parlo::log::CapturingAppender& capture) {
    for (const auto& record : capture.records())
        if (record.function.ends_with("TaskPoolMgr::join")) return true;
    return false;
}

// Tasks that count themselves started, then hold their worker until released.
class HeldTasks {
public:
    std::function<void()> task() {
        // The wait holds its own copy: a task may still be waiting when a failed case ends.
        return [this, released = released_] {
            ++started;
            released.wait();
        };
    }
    void release() { release_.set_value(); }

    std::atomic<int> started{0};

private:
    std::promise<void> release_;
    std::shared_future<void> released_ = release_.get_future().share();
};

}  // namespace

TEST(TaskPoolMgr, IMCallbacksRunOneByOneInQueueOrderPastAThrowingOne) {
    TaskPoolMgr pool;
    parlo::log::CapturingAppender capture;
    std::vector<int> order;
    std::atomic<int> running{0};
    bool overlapped = false;
    std::promise<void> done;
    for (int i = 0; i < 5; ++i)
        pool.callbackByIM([&, i] {
            overlapped |= ++running > 1;
            order.push_back(i);
            --running;
            if (i == 2) throw std::runtime_error("callback failed");
        });
    pool.callbackByIM([&done] { done.set_value(); });
    ASSERT_EQ(done.get_future().wait_for(hang_guard::limit(10s)), std::future_status::ready);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(overlapped);
    EXPECT_TRUE(capture.contains("invoke im callback std::exception. callback failed, reqid: "));
}

TEST(TaskPoolMgr, IdsArePassedThroughOrFreshPerCall) {
    TaskPoolMgr pool;
    EXPECT_EQ(pool.startTask(42, [] {}), 42u);
    EXPECT_EQ(pool.callbackByIM(43, [] {}), 43u);
    const auto first = pool.postTask([] {});
    const auto second = pool.postTask([] {});
    EXPECT_NE(first, second);
    EXPECT_NE(pool.callbackByIM([] {}), pool.callbackByIM([] {}));
}

// 150 tasks that block make exactly 100 workers; once they are released and idle, the spare
// workers leave until two are left, and those two stay.
TEST(TaskPoolMgr, GrowsToOneHundredWorkersAndShrinksToTwo) {
    constexpr auto idle = 60ms;
    services_test::ScopedEngineTimings timings({.poolIdle = idle, .poolWait = 5ms, .trafficInterval = 30s});
    ReadingsClock clock;
    winport::ScopedClock installed(clock);
    parlo::log::CapturingAppender capture;
    TaskPoolMgr pool;
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<int> started{0}, finished{0};
    for (int i = 0; i < 150; ++i)
        pool.startTask(static_cast<std::uint32_t>(i + 1), [&, released] {
            ++started;
            released.wait();
            ++finished;
        });
    ASSERT_TRUE(eventually([&] { return started == 100; }));
    EXPECT_EQ(pool.threadCount(), 100u);
    EXPECT_EQ(started, 100);
    release.set_value();
    ASSERT_TRUE(eventually([&] { return finished == 150; }));

    // A worker that finished after a move of the clock starts its idle time at the moved time:
    // the clock moves on until every spare worker has seen its idle time over.
    ASSERT_TRUE(eventually([&] {
        clock.advance(idle);
        return pool.threadCount() == 2;
    }));
    // Several idle periods later the last two are still there: each has found its idle time over
    // and gone back to waiting, again and again.
    for (int period = 0; period < 3; ++period) {
        clock.advance(idle);
        clock.recount();
        ASSERT_TRUE(eventually([&] { return clock.readers(10) >= 2; })) << period;
    }
    EXPECT_EQ(pool.threadCount(), 2u);
    EXPECT_EQ(pool.busyCount(), 0);
    EXPECT_TRUE(capture.contains("thread begin release...thread index: "));
    pool.shutdown();
    EXPECT_EQ(pool.threadCount(), 0u);
}

// Tasks started one after another faster than idle workers wake up each find a worker: none
// waits behind one that blocks (a refresh would wait out another's network time-out).
TEST(TaskPoolMgr, TasksStartedBeforeIdleWorkersWakeEachGetAWorker) {
    TaskPoolMgr pool;
    HeldTasks first;
    // Two workers, idle again: the second task could not share the first one's busy worker.
    pool.startTask(1, first.task());
    pool.startTask(2, first.task());
    ASSERT_TRUE(eventually([&] { return first.started == 2; }));
    HeldTasks again;
    first.release();
    ASSERT_TRUE(eventually([&] { return pool.busyCount() == 0; }));
    ASSERT_EQ(pool.threadCount(), 2u);

    for (std::uint32_t id = 3; id <= 5; ++id) pool.startTask(id, again.task());
    EXPECT_TRUE(eventually([&] { return again.started == 3; }, 5s)) << again.started;
    EXPECT_EQ(pool.threadCount(), 3u);
    again.release();
    pool.shutdown();
}

// A burst of short tasks (a row of sends) keeps the workers there: they take the queued tasks one
// after another, so a worker started for each task that finds the others running would only add
// threads that wait for the same lock and a CPU.
TEST(TaskPoolMgr, AQueueThatMovesGetsNoNewWorker) {
    // No stall can be long enough to grow the pool: only a queue that stops moving would.
    TaskPoolMgr pool([](std::function<void()> body) { return std::thread(std::move(body)); }, std::chrono::hours(1));
    HeldTasks held;
    pool.startTask(1, held.task());
    pool.startTask(2, [&held] { ++held.started; });
    ASSERT_TRUE(eventually([&] { return held.started == 2 && pool.busyCount() == 1; }));
    ASSERT_EQ(pool.threadCount(), 2u);

    constexpr int kBurst = 200;
    std::atomic<int> ran{0};
    for (int i = 0; i < kBurst; ++i) pool.startTask(static_cast<std::uint32_t>(i + 3), [&ran] { ++ran; });
    ASSERT_TRUE(eventually([&] { return ran == kBurst; }));
    EXPECT_EQ(pool.threadCount(), 2u);
    held.release();
    pool.shutdown();
}

// The watcher grows the pool for a task queued behind blocked workers; a worker it cannot make
// is tried again at the next stall, so the task still gets one.
TEST(TaskPoolMgr, AWorkerTheWatcherCannotMakeIsTriedAgainAfterAStall) {
    parlo::log::CapturingAppender capture;
    std::atomic<int> threads{0};
    // The two first workers, the watcher, then the first worker it makes fails.
    TaskPoolMgr pool(
        [&threads](std::function<void()> body) {
            if (++threads == 4) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            return std::thread(std::move(body));
        },
        5ms);
    HeldTasks held;
    for (std::uint32_t id = 1; id <= 3; ++id) pool.startTask(id, held.task());
    EXPECT_TRUE(eventually([&] { return held.started == 3; }));
    EXPECT_TRUE(capture.contains("no worker could be made for the queued tasks, tried again after a stall"));
    EXPECT_EQ(pool.threadCount(), 3u);
    held.release();
    pool.shutdown();
}

TEST(TaskPoolMgr, AThrowingTaskIsLoggedAndItsWorkerGoesOn) {
    parlo::log::CapturingAppender capture;
    TaskPoolMgr pool;
    pool.startTask(7, [] { throw std::runtime_error("task failed"); });
    std::promise<std::thread::id> next;
    ASSERT_TRUE(eventually([&] { return pool.busyCount() == 0; }));
    pool.startTask(8, [&next] { next.set_value(std::this_thread::get_id()); });
    auto ran = next.get_future();
    ASSERT_EQ(ran.wait_for(hang_guard::limit(10s)), std::future_status::ready);
    EXPECT_NE(ran.get(), std::this_thread::get_id());
    EXPECT_TRUE(
        capture.contains("TaskPoolMgr invoke task std::exception. task failed, reqid: 7, thread index: "));
    EXPECT_EQ(pool.threadCount(), 1u);
}

// A worker that cannot be made reaches the caller and leaves the counts as they were, so the
// next task still gets a worker.
TEST(TaskPoolMgr, AWorkerThatFailsToStartLeavesTheCountsAsTheyWere) {
    std::atomic<int> attempts{0};
    TaskPoolMgr pool([&attempts](std::function<void()> body) {
        if (attempts++ == 0)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(body));
    });
    bool firstRan = false;
    EXPECT_THROW(pool.startTask(1, [&firstRan] { firstRan = true; }), std::system_error);
    EXPECT_EQ(pool.busyCount(), 0);
    EXPECT_EQ(pool.threadCount(), 0u);

    std::promise<void> second;
    pool.startTask(2, [&second] { second.set_value(); });
    EXPECT_EQ(second.get_future().wait_for(hang_guard::limit(10s)), std::future_status::ready);
    pool.shutdown();
    EXPECT_FALSE(firstRan);
}

TEST(TaskPoolMgr, AnIMThreadThatFailsToStartIsStartedByTheNextCallback) {
    std::atomic<int> attempts{0};
    TaskPoolMgr pool([&attempts](std::function<void()> body) {
        if (attempts++ == 0)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(body));
    });
    EXPECT_THROW(pool.callbackByIM(1, [] {}), std::system_error);
    std::promise<void> second;
    pool.callbackByIM(2, [&second] { second.set_value(); });
    EXPECT_EQ(second.get_future().wait_for(hang_guard::limit(10s)), std::future_status::ready);
}

TEST(TaskPoolMgr, ShutdownWaitsForTheRunningTaskThenRefusesWork) {
    parlo::log::CapturingAppender capture;
    TaskPoolMgr pool;
    std::promise<void> release, running;
    std::shared_future<void> released = release.get_future().share();
    pool.startTask(1, [&running, released] {
        running.set_value();
        released.wait();
    });
    running.get_future().wait();
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        pool.shutdown();
        stopped = true;
    });
    ASSERT_TRUE(eventually([&] { return joining(capture); }));
    EXPECT_FALSE(stopped);
    release.set_value();
    stopper.join();
    EXPECT_EQ(pool.threadCount(), 0u);

    bool ran = false;
    EXPECT_EQ(pool.startTask(9, [&ran] { ran = true; }), 0u) << "a dropped task has no id to answer";
    EXPECT_EQ(pool.callbackByIM(10, [&ran] { ran = true; }), 10u);
    EXPECT_TRUE(capture.contains("task pool is shutdown!!!"));
    EXPECT_FALSE(ran);
    pool.shutdown();  // a second one returns at once
}

// A task still queued when the pool stops never runs; what it holds goes when the queue is dropped.
TEST(TaskPoolMgr, DroppingTheQueueOfAStoppedPoolLetsGoOfItsUnrunTasks) {
    std::promise<void> open;
    const std::shared_future<void> opened = open.get_future().share();
    // The worker starts only once the pool is stopped, so the task stays queued.
    TaskPoolMgr pool([opened](std::function<void()> body) {
        return std::thread([opened, body = std::move(body)] {
            opened.wait();
            body();
        });
    });
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watched = held;
    bool ran = false;
    ASSERT_EQ(pool.startTask(1, [&ran, held = std::move(held)] { ran = true; }), 1u);
    std::thread stopper([&pool] { pool.shutdown(); });
    ASSERT_TRUE(eventually([&pool] { return pool.startTask(2, [] {}) == 0; }));
    open.set_value();
    stopper.join();
    EXPECT_FALSE(watched.expired()) << "kept by the stopped pool's queue";
    pool.dropQueued();
    EXPECT_TRUE(watched.expired());
    EXPECT_FALSE(ran);
}

// What a worker does at its very end (thread-local clean-up, such as OpenSSL's per-thread state)
// is over once the shutdown returns: a program's exit steps after it never run beside it.
TEST(TaskPoolMgr, ShutdownReturnsOnceTheWorkersOwnEndHasRun) {
    static std::atomic<int> ended{0};
    struct ThreadEnd {
        ~ThreadEnd() {
            std::this_thread::sleep_for(30ms);
            ++ended;
        }
    };
    ended = 0;
    TaskPoolMgr pool;
    std::promise<void> ran;
    pool.postTask([&ran] {
        thread_local ThreadEnd end;
        (void)end;
        ran.set_value();
    });
    ASSERT_EQ(ran.get_future().wait_for(hang_guard::limit(10s)), std::future_status::ready);
    pool.shutdown();
    EXPECT_EQ(ended, 1);
}

// The SDK's shut-down flag holds for the rest of the process, so this runs in a child process.
TEST(TaskPoolMgrDeathTest, AfterTheSdkShutdownNothingRuns) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            parlo::log::CapturingAppender capture;
            parlo::manager::configMgr.shutdown();
            TaskPoolMgr pool;
            std::atomic<bool> ran{false};
            const bool refusalsTold = pool.startTask(5, [&ran] { ran = true; }) == 0 &&
                                      pool.callbackByIM(6, [&ran] { ran = true; }) == 6;
            pool.shutdown();
            const bool logged = capture.contains("invokeTask failed. parlo is shutdown!!! ");
            std::_Exit(refusalsTold && logged && !ran && pool.threadCount() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
