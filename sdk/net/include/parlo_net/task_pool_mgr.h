#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace parlo::manager {

// Runs the SDK's work off the caller's thread: tasks on a worker, application callbacks one at a
// time, in order, on the IM-callback thread. Threads start with their first job; nothing is
// accepted once the SDK is shut down.
class TaskPoolMgr {
public:
    using Task = std::function<void()>;

    virtual ~TaskPoolMgr();

    // False (and logged) after the SDK or the pool was shut down.
    bool startTask(Task task);
    bool callbackByIM(Task callback);
    // Stops accepting, wakes and joins the threads; jobs still queued are dropped.
    void shutdown();

private:
    struct Lane {
        std::deque<Task> jobs;
        std::condition_variable wake;
        std::thread thread;
    };

    bool enqueue(Lane& lane, Task job);
    void run(Lane& lane);
    void stopThreads();

    std::mutex mutex_;
    std::atomic<bool> running_{true};
    Lane tasks_;
    Lane imCallbacks_;
};

extern TaskPoolMgr taskPoolMgr;

}  // namespace parlo::manager
