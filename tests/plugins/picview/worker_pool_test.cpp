#include "picview/worker_pool.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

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
