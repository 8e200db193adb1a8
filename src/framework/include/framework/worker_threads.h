#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "winport/event.h"

namespace qel::kx::utility {

class WorkerThreads;

// The argument of every per-thread operation.
struct thread_start_info {
    int32_t index = 0;
    WorkerThreads* owner = nullptr;
    int32_t reserved = 0;
};

// A group of threads that all run the object's `run`. Owners call stop before destroying an
// object whose threads run: the destructor only joins.
class WorkerThreads {
public:
    WorkerThreads() = default;
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    virtual ~WorkerThreads();
    // Signals and joins every thread; returns 1. Never call it from one of the group's threads.
    virtual int stop();
    // Returning 0 makes that thread skip `run`.
    virtual int on_thread_begin(thread_start_info* info);
    virtual int on_thread_end(thread_start_info* info);
    virtual void run(thread_start_info* info) = 0;
    virtual void signal_stop();

    // Stops a running group first; returns 1 (a thread that cannot be created ends the creation,
    // the ones made run).
    int start(int count);
    int count() const { return count_; }

protected:
    // Lets a group that was stopped run again when started anew.
    virtual void clear_stop();

private:
    void join_all();

    int32_t count_ = 0;
    bool started_ = false;
    std::unique_ptr<thread_start_info[]> records_;
    std::vector<std::thread> threads_;
};

// A group whose threads loop in `run` until stopping() is true.
class WorkerThreadsEx : public WorkerThreads {
public:
    void signal_stop() override;
    bool stopping() const { return stop_flag_.load() != 0; }

protected:
    void clear_stop() override;

private:
    std::atomic<int32_t> stop_flag_{0};
};

// A lock the owning thread may take again.
class CCommonMutex {
public:
    virtual ~CCommonMutex() = default;
    void lock() { section_.lock(); }
    void unlock() { section_.unlock(); }

private:
    std::recursive_mutex section_;
};

// A manual-reset event, not signalled at construction.
class CCommonEvent {
public:
    CCommonEvent() : event_(winport::Event::Reset::manual) {}
    virtual ~CCommonEvent() = default;
    bool Set();
    bool Reset();
    // True only when the event was signalled within `timeout_ms` (-1 waits for ever).
    bool Wait(int32_t timeout_ms);

private:
    winport::Event event_;
};

// Worker threads over a first-in-first-out queue: each posted item reaches handle_item exactly once,
// on one of the threads. The event stays set while the queue may hold items or a stop is under way;
// only a thread that found the queue empty under the lock resets it.
template <class T>
class CMsgQueueExThreads : public WorkerThreadsEx {
public:
    // Stops the threads, then frees the items still queued without handling them.
    ~CMsgQueueExThreads() override { WorkerThreads::stop(); }

    void run(thread_start_info* info) override {
        while (!stopping()) {
            wake_.Wait(-1);
            if (stopping()) return;
            on_wake();
            if (stopping()) return;
            while (std::unique_ptr<T> item = take()) {
                handle_item(item.get(), info);
                if (stopping()) return;
            }
        }
    }

    // Under the queue lock, so that no thread that just found the queue empty can reset the
    // event after this wake-up and leave a sleeping thread that stop then waits for.
    void signal_stop() override {
        std::lock_guard guard(queue_lock_);
        WorkerThreadsEx::signal_stop();
        wake_.Set();
    }

    virtual void handle_item(T* item, thread_start_info* info) = 0;
    virtual int close() { return stop(); }
    // Called each time a thread wakes, before it drains the queue.
    virtual void on_wake() {}

    // Queues a copy of `item`.
    bool post(const T& item) {
        auto copy = std::make_unique<T>(item);
        {
            std::lock_guard guard(queue_lock_);
            queue_.push_back(std::move(copy));
        }
        return wake_.Set();
    }

protected:
    // The oldest item, or null (resetting the event) when the queue is empty.
    std::unique_ptr<T> take() {
        std::lock_guard guard(queue_lock_);
        if (queue_.empty()) {
            if (!stopping()) wake_.Reset();
            return nullptr;
        }
        std::unique_ptr<T> item = std::move(queue_.front());
        queue_.pop_front();
        return item;
    }

    std::deque<std::unique_ptr<T>> queue_;
    CCommonMutex queue_lock_;
    CCommonEvent wake_;
};

}  // namespace qel::kx::utility
