#include "framework/thread_svc.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

#include "hang_guard.h"

namespace {

using namespace std::chrono_literals;
using clock_type = std::chrono::steady_clock;

// A thread body that waits for one ticket per run and counts the runs that began.
class ticket_thread : public vq::thread_base {
public:
    int svc() override {
        ++begun;
        std::unique_lock guard(lock_);
        changed_.wait(guard, [this] { return tickets_ > 0; });
        --tickets_;
        ++ended;
        changed_.notify_all();
        return 0;
    }
    void give_ticket() {
        std::lock_guard guard(lock_);
        ++tickets_;
        changed_.notify_all();
    }
    int ended_runs() {
        std::lock_guard guard(lock_);
        return ended;
    }
    // For a thread that was let go: waits until `runs` runs have ended.
    void await_ended(int runs) {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [&] { return ended >= runs; });
    }

    std::atomic<int> begun{0};
    int ended = 0;

private:
    std::mutex lock_;
    std::condition_variable changed_;
    int tickets_ = 0;
};

TEST(ThreadBase, StartWaitAndRestart) {
    ticket_thread thread;
    EXPECT_EQ(thread.wait(0), -2) << "no thread yet";
    EXPECT_TRUE(thread.is_stop());
    ASSERT_TRUE(thread.start());
    EXPECT_FALSE(thread.is_stop());
    EXPECT_FALSE(thread.start()) << "a second svc must not run on the same object";

    thread.give_ticket();
    EXPECT_EQ(thread.wait(-1), 0);
    EXPECT_EQ(thread.wait(0), -2);
    EXPECT_EQ(thread.begun, 1);

    // The second run must not take the first run's end for its own.
    ASSERT_TRUE(thread.start());
    EXPECT_EQ(thread.wait(10), -1);
    EXPECT_EQ(thread.ended_runs(), 1) << "the time-out came while the run still waited for its ticket";
    EXPECT_EQ(thread.wait(10), -2) << "a timed-out wait lets the thread go";
    EXPECT_FALSE(thread.start()) << "the thread let go still runs";
    thread.give_ticket();
    thread.await_ended(2);
    EXPECT_EQ(thread.begun, 2);
}

TEST(ThreadBase, StartAfterAnUnwaitedEndRunsAgain) {
    ticket_thread thread;
    thread.give_ticket();
    ASSERT_TRUE(thread.start());
    thread.await_ended(1);
    thread.give_ticket();
    // svc has returned its ticket; the run ends a moment later.
    const auto limit = clock_type::now() + hang_guard::limit(5s);
    bool restarted = false;
    while (!(restarted = thread.start()) && clock_type::now() < limit) std::this_thread::yield();
    ASSERT_TRUE(restarted);
    EXPECT_EQ(thread.wait(-1), 0);
    EXPECT_EQ(thread.begun, 2);
}

TEST(MessageQueue, TimeOutsWaterMarksAndClose) {
    vq::msg_queue<int> queue;
    int out = 0;
    EXPECT_EQ(queue.putq(1, 0), vq::msg_queue<int>::closed) << "a new queue is closed";
    queue.open();
    // Nothing is ever put: the only way out of the wait is its time-out.
    EXPECT_EQ(queue.getq(out, 10), -1);

    // getq waits while the queue holds low_water items or fewer; putq while it holds high_water.
    queue.set_water_marks(2, 1);
    EXPECT_EQ(queue.putq(1, 0), 0);
    EXPECT_EQ(queue.getq(out, 10), -1);
    EXPECT_EQ(queue.putq(2, 0), 0);
    EXPECT_EQ(queue.putq(3, 10), -1);
    EXPECT_EQ(queue.waiting_for_room(), 0u) << "a timed-out put no longer counts as waiting";
    EXPECT_EQ(queue.getq(out, 10), 0);
    EXPECT_EQ(out, 1);

    // Close wakes a waiting consumer and a waiting producer.
    vq::msg_queue<int> full;
    full.set_water_marks(1, 1);
    full.open();
    ASSERT_EQ(full.putq(1, 0), 0);
    std::atomic<int> put_result{0}, get_result{0};
    std::thread producer([&] { put_result = full.putq(2, -1); });
    std::thread consumer([&] {
        int item = 0;
        get_result = full.getq(item, -1);
    });
    while (full.waiting_for_room() + full.waiting_for_items() < 2) std::this_thread::yield();
    full.close();
    producer.join();
    consumer.join();
    EXPECT_EQ(put_result, -3);
    EXPECT_EQ(get_result, -3);
    EXPECT_EQ(full.putq(3, 0), -3);
    EXPECT_EQ(full.getq(out, 0), -3);
}

}  // namespace
