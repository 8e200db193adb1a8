/*
 * Runs the worker threads, their message queue and the event with real threads. Posted items reach
 * handle_item on the queue's own threads, which leave their traces in atomics that the test thread
 * polls. The polls and joins have no time limit, so a lost item or wake-up shows as a hang, not as
 * a failed check.
 */
#include "framework/worker_threads.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace qel::kx::utility;

// Counts how often each item value was handled.
class counting_queue : public CMsgQueueExThreads<int> {
public:
    explicit counting_queue(size_t values) : handled(values) {}
    // Stopping here, and not in the base, ends the threads while handled and the handle_item
    // override still exist.
    ~counting_queue() override { stop(); }

    // The item is the index, so it must lie in 0 to values - 1.
    void handle_item(int* item, thread_start_info*) override { ++handled[static_cast<size_t>(*item)]; }

    std::vector<std::atomic<int>> handled;

    size_t total() const {
        size_t sum = 0;
        for (const auto& h : handled) sum += static_cast<size_t>(h.load());
        return sum;
    }
    void wait_for(size_t expected) const {
        while (total() < expected) std::this_thread::yield();
    }
};

TEST(MessageQueueThreads, TwoProducersTenThousandItemsEachHandledOnce) {
    constexpr int items = 10000;
    counting_queue queue(items);
    ASSERT_EQ(queue.start(3), 1);
    std::thread first([&] {
        // Evens here and odds in the other thread post each of 0 to 9999 exactly once.
        for (int i = 0; i < items; i += 2) queue.post(i);
    });
    std::thread second([&] {
        for (int i = 1; i < items; i += 2) queue.post(i);
    });
    first.join();
    second.join();
    queue.wait_for(items);
    EXPECT_EQ(queue.stop(), 1);
    EXPECT_EQ(queue.count(), 0);
    // The total alone would also pass if item 7 ran twice and item 8 never.
    for (int i = 0; i < items; ++i)
        ASSERT_EQ(queue.handled[static_cast<size_t>(i)].load(), 1) << "item " << i;

    // Started again after a stop, the threads really run.
    ASSERT_EQ(queue.start(2), 1);
    queue.post(0);
    // The first run's counts remain, so the total to reach is 10001.
    queue.wait_for(items + 1);
    EXPECT_EQ(queue.handled[0].load(), 2);
}

// A thread that empties the queue while another is told to stop must not swallow the stop's
// wake-up, or stop would wait for ever on the sleeping thread.
TEST(MessageQueueThreads, StopWhileThreadsDrainTheQueueNeverHangs) {
    counting_queue queue(4);
    for (int round = 0; round < 2000; ++round) {
        ASSERT_EQ(queue.start(4), 1);
        for (int i = 0; i < 4; ++i) queue.post(i);
        ASSERT_EQ(queue.stop(), 1);
    }
}

TEST(MessageQueueThreads, ItemsPostedBeforeStartAreHandledOldestFirst) {
    struct ordered : CMsgQueueExThreads<int> {
        ~ordered() override { stop(); }
        void handle_item(int* item, thread_start_info*) override {
            order.push_back(*item);
            // Written after the push, so a reader that sees 5 knows all five pushes are finished.
            done = order.size();
        }
        std::vector<int> order;
        std::atomic<size_t> done{0};
    } queue;
    for (int i = 0; i < 5; ++i) queue.post(i);
    // One thread only: order is a plain vector, and several threads could finish items out of
    // turn.
    queue.start(1);
    while (queue.done < 5) std::this_thread::yield();
    queue.stop();
    EXPECT_EQ(queue.order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(MessageQueueThreads, ItemsStillQueuedAtDestructionAreFreedUnhandled) {
    struct tracked {
        explicit tracked(std::shared_ptr<int> c) : counter(std::move(c)) {}
        std::shared_ptr<int> counter;
    };
    auto counter = std::make_shared<int>(0);
    {
        struct never_started : CMsgQueueExThreads<tracked> {
            void handle_item(tracked*, thread_start_info*) override { ADD_FAILURE() << "handled"; }
        } queue;
        queue.post(tracked(counter));
        queue.post(tracked(counter));
        // The local pointer and one copy in each queued item make 3.
        EXPECT_EQ(counter.use_count(), 3);
    }
    EXPECT_EQ(counter.use_count(), 1);
}

TEST(WorkerThreads, StartZeroAndStopWithoutStartAnswerOne) {
    struct idle : WorkerThreadsEx {
        void run(thread_start_info*) override {}
    } group;
    EXPECT_EQ(group.stop(), 1);
    EXPECT_EQ(group.start(0), 1);
    EXPECT_EQ(group.stop(), 1);
}

TEST(WorkerThreads, LoopsUntilStopAndRefusedThreadsSkipRun) {
    struct looping : WorkerThreadsEx {
        int on_thread_begin(thread_start_info* info) override { return info->index == 0 ? 0 : 1; }
        void run(thread_start_info* info) override {
            // Index 0 is refused, so threads 1 and 2 leave 2 | 4 = 0b110; the atomic keeps both
            // bits.
            indexes_run |= 1 << info->index;
            while (!stopping()) std::this_thread::yield();
        }
        std::atomic<int> indexes_run{0};
    } group;
    group.start(3);
    while (group.indexes_run != 0b110) std::this_thread::yield();
    group.stop();
    EXPECT_EQ(group.indexes_run.load(), 0b110);
}

TEST(CommonEvent, ManualResetSemantics) {
    CCommonEvent event;
    EXPECT_FALSE(event.Wait(0));
    EXPECT_TRUE(event.Set());
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait(-1));
    EXPECT_TRUE(event.Reset());
    EXPECT_FALSE(event.Wait(1));

    // Set may run before or after the wait begins; the event stays set, so both orders pass.
    std::thread setter([&event] { event.Set(); });
    EXPECT_TRUE(event.Wait(-1));
    setter.join();
}

}  // namespace
