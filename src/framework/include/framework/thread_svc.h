#pragma once

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "winport/semaphore.h"
#include "winport/wait.h"

namespace vq {

// A time-out in milliseconds as the waits take it: negative waits without limit.
std::chrono::nanoseconds wait_duration(int32_t timeout_ms);

// Something a thread runs.
class run_able {
public:
    virtual ~run_able() = default;
    // The thread body.
    virtual int svc() = 0;
};

// One thread running svc. Thread priorities are left to the system on Linux.
class thread_base : public run_able {
public:
    thread_base() = default;
    thread_base(const thread_base&) = delete;
    thread_base& operator=(const thread_base&) = delete;
    // The owner waits for the thread before destroying the object; a thread still running is
    // let go, as closing its handle would.
    ~thread_base() override;

    virtual void stop();
    virtual bool is_stop() const;
    // 0 when the thread finished in time, -1 on time-out, -2 when no thread is held. The thread
    // is let go in every case, so a second wait answers -2. Never waits past the time-out.
    virtual int wait(int32_t timeout_ms);
    // Clears the stop flag and starts one thread; false when it could not be created or while a
    // thread of an earlier start still runs (two svc never run on one object).
    virtual bool start();

private:
    // The end of one run: each start has its own, so a wait never takes the signal of an
    // earlier thread.
    struct run_end {
        std::mutex lock;
        std::condition_variable changed;
        bool done = false;
    };

    std::thread thread_;
    std::shared_ptr<run_end> run_;
    std::atomic<bool> stop_{true};
};

// A queue of items between threads, with water marks: putq waits while the queue holds
// high_water items or more, getq while it holds low_water items or fewer. Results: 0 done,
// -1 time-out, -3 closed (-2, a failed wait, cannot happen with these primitives).
template <class Item>
class msg_queue {
public:
    static constexpr int done = 0;
    static constexpr int timed_out = -1;
    static constexpr int closed = -3;

    int putq(Item item, int32_t timeout_ms) {
        std::unique_lock guard(lock_);
        if (!active_) return closed;
        const auto room = [this] { return !active_ || items_.size() < high_water_; };
        if (!wait_until(guard, not_full_, room, timeout_ms, waiting_for_room_)) return timed_out;
        if (!active_) return closed;
        push(std::move(item));
        return done;
    }

    // Appends without regard to the high-water mark: for posters that must never wait, such as
    // the queue's own consumer or a thread the consumer waits for.
    int putq_past_mark(Item item) {
        std::lock_guard guard(lock_);
        if (!active_) return closed;
        push(std::move(item));
        return done;
    }

    int getq(Item& out, int32_t timeout_ms) {
        std::unique_lock guard(lock_);
        if (!active_) return closed;
        const auto ready = [this] { return !active_ || items_.size() > low_water_; };
        if (!wait_until(guard, not_empty_, ready, timeout_ms, waiting_for_items_)) return timed_out;
        if (!active_) return closed;
        out = std::move(items_.front());
        items_.pop_front();
        not_full_.notify_one();
        return done;
    }

    // Appends items while the queue may still be closed, ahead of anything put after it opens.
    void preload(std::deque<Item>&& items) {
        std::lock_guard guard(lock_);
        for (auto& item : items) items_.push_back(std::move(item));
        items.clear();
    }

    // Takes out whatever is still queued (to free it once nobody consumes any more).
    std::deque<Item> take_all() {
        std::lock_guard guard(lock_);
        return std::exchange(items_, {});
    }

    void open() {
        std::lock_guard guard(lock_);
        active_ = true;
    }

    // Wakes every waiter; they answer closed.
    void close() {
        {
            std::lock_guard guard(lock_);
            if (!active_) return;
            active_ = false;
        }
        not_full_.notify_all();
        not_empty_.notify_all();
    }

    bool is_closed() const {
        std::lock_guard guard(lock_);
        return !active_;
    }

    void set_water_marks(std::size_t high_water, std::size_t low_water) {
        std::lock_guard guard(lock_);
        high_water_ = high_water;
        low_water_ = low_water;
    }

    std::size_t size() const {
        std::lock_guard guard(lock_);
        return items_.size();
    }

    // How many putq calls are waiting for room and how many getq calls for items right now, so a
    // test can tell that a caller is held rather than guess it from time passing.
    std::size_t waiting_for_room() const {
        std::lock_guard guard(lock_);
        return waiting_for_room_;
    }
    std::size_t waiting_for_items() const {
        std::lock_guard guard(lock_);
        return waiting_for_items_;
    }

private:
    void push(Item item) {
        items_.push_back(std::move(item));
        not_empty_.notify_one();
    }

    // Counts the caller in `waiters` only while it really waits (the lock is let go inside).
    template <class Pred>
    static bool wait_until(std::unique_lock<std::mutex>& guard, std::condition_variable& condition, Pred pred,
                           int32_t timeout_ms, std::size_t& waiters) {
        if (pred()) return true;
        ++waiters;
        bool ready = true;
        if (timeout_ms < 0) {
            condition.wait(guard, pred);
        } else {
            ready = condition.wait_for(guard, std::chrono::milliseconds(timeout_ms), pred);
        }
        --waiters;
        return ready;
    }

    mutable std::mutex lock_;
    std::condition_variable not_full_;
    std::condition_variable not_empty_;
    std::deque<Item> items_;
    std::size_t high_water_ = INT32_MAX;
    std::size_t low_water_ = 0;
    std::size_t waiting_for_room_ = 0;
    std::size_t waiting_for_items_ = 0;
    bool active_ = false;
};

// Worker threads consuming a msg_queue: activate opens the queue and starts the configured number
// of threads, each running svc; close wakes every waiter so that the threads can end.
template <class SynTraits, class Item>
class thread_svc : public thread_base {
public:
    // A derived class stops its threads before its own parts go; this is the last safety net.
    ~thread_svc() override {
        if (!is_closed()) close();
        if (started_ > 0) wait(-1);
    }

    void stop() override { close(); }
    bool is_stop() const override { return is_closed(); }
    bool start() override { return activate() > 0; }

    void close() { queue_.close(); }
    bool is_closed() const { return queue_.is_closed(); }

    // 0 when no thread was started or all finished in time, -1 on time-out.
    int wait(int32_t timeout_ms) override {
        if (started_ == 0) return 0;
        if (!all_finished_.wait_for(wait_duration(timeout_ms))) return -1;
        for (auto& thread : threads_) thread.join();
        threads_.clear();
        started_ = 0;
        return 0;
    }

    // Opens the queue and starts the threads; the number started (0 when still active or
    // threads of an earlier run have not ended).
    int activate() {
        if (!can_activate()) return 0;
        queue_.open();
        wait(-1);
        {
            std::lock_guard guard(running_lock_);
            running_ = thread_count_;
        }
        for (int i = 0; i < thread_count_; ++i) {
            try {
                threads_.emplace_back([this] { run_one(); });
            } catch (const std::system_error&) {
                end_runs(thread_count_ - i);
                break;
            }
            ++started_;
        }
        return started_;
    }

    bool can_activate() const {
        std::lock_guard guard(running_lock_);
        return is_closed() && running_ == 0;
    }

    void set_thread_count(int count) { thread_count_ = count; }
    msg_queue<Item>& queue() { return queue_; }

private:
    void run_one() {
        svc();
        end_runs(1);
    }

    void end_runs(int count) {
        std::lock_guard guard(running_lock_);
        running_ -= count;
        if (running_ == 0) all_finished_.release();
    }

    int thread_count_ = 0;
    int started_ = 0;
    int running_ = 0;
    mutable std::mutex running_lock_;
    msg_queue<Item> queue_;
    winport::Semaphore all_finished_{0, INT32_MAX};
    std::vector<std::thread> threads_;
};

}  // namespace vq
