#include "picview/worker_pool.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "hang_guard.h"
#include "self_run_ends.h"

using qel::picview::worker_pool;

// Joining runs every job to its end, also those a job queues while the pool is being joined (a
// finished download's handler may start the next one), and leaves no thread behind, whether the
// join is asked for or comes with the pool's end. Off the UI thread, where the join does not
// serve the UI's queue.
TEST(WorkerPoolTest, JoiningRunsWhatJobsQueueMeanwhileAndLeavesNoThread) {
    std::atomic<int> ran{0};
    std::thread owner([&] {
        for (int round = 0; round < 50; ++round) {
            worker_pool pool;
            for (int i = 0; i < 100; ++i)
                pool.run([&] {
                    pool.run([&] { ran.fetch_add(1); });
                    ran.fetch_add(1);
                });
            if (round % 2 == 0) {
                pool.join_all();
                EXPECT_EQ(pool.jobs_done(), 200u);
            }
        }
    });
    owner.join();
    EXPECT_EQ(ran.load(), 50 * 200);
}

namespace {

// The program's part of the case below, run in a process of its own: a job still working when the
// end's limit ran out (a download trickling in), which then finishes while the pool is gone or
// going. The process must end.
TEST(WorkerPoolExitTest, DISABLED_APoolLeftWithAWorkingThread) {
    auto* pool = new worker_pool(1);
    pool->set_end_limit(std::chrono::milliseconds(0));
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::promise<void> began;
    pool->run([opened, &began] {
        began.set_value();
        opened.wait();
    });
    began.get_future().wait();
    ASSERT_FALSE(pool->end_all()) << "the job was meant to be past the limit";
    gate.set_value();
    // The left thread is back from its job: it either left or sleeps in the pool again.
    ASSERT_TRUE(hang_guard::poll_until([&] { return pool->jobs_done() == 1; }, std::chrono::seconds(10)));
    delete pool;
}

// A pool whose end left a thread running, destroyed after that thread's job came back: the
// program ends (a stop lifted under the left thread had it sleep on a freed pool, and the exit
// waited for it). Several runs, as the old fault showed in most but not all.
TEST(WorkerPoolTest, AProgramWhosePoolLeftAThreadStillExits) {
    for (int run = 0; run < 5; ++run)
        ASSERT_TRUE(self_run::ends_by_itself({"--gtest_also_run_disabled_tests",
                                              "--gtest_filter=WorkerPoolExitTest.DISABLED_APoolLeftWithAWorkingThread"},
                                             std::chrono::seconds(10)))
            << "run " << run << " did not end by itself";
}

}  // namespace
