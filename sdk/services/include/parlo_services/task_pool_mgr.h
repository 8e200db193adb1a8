#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace parlo::manager {

// Runs the SDK's work off the caller's thread: tasks on up to 100 workers that come when no
// worker is left to take a task and go (down to two) when idle, and application callbacks one at a time, in
// queue order, on the one IM-callback thread. Nothing is accepted once the SDK or the pool is
// shut down; a stopped pool never starts again.
class TaskPoolMgr {
public:
    using Task = std::function<void()>;
    // Makes a thread that runs `body`; the pool's threads are all made through it.
    using ThreadStarter = std::function<std::thread(std::function<void()> body)>;

    static constexpr std::size_t maxWorkers = 100;
    // Idle workers leave only while more than this many exist.
    static constexpr std::size_t keptWorkers = 2;

    TaskPoolMgr();
    explicit TaskPoolMgr(ThreadStarter starter);
    virtual ~TaskPoolMgr();
    TaskPoolMgr(const TaskPoolMgr&) = delete;
    TaskPoolMgr& operator=(const TaskPoolMgr&) = delete;

    // `reqid`, or 0 when the task is refused (logged, never run), so a caller whose answer would
    // come from the task learns that none will. A thread that cannot be made throws
    // std::system_error to the caller, with nothing queued or counted.
    std::uint32_t startTask(std::uint32_t reqid, Task task);
    // `reqid`, also when the callback is refused (logged, never run).
    std::uint32_t callbackByIM(std::uint32_t reqid, Task callback);
    // As above under a fresh id from Utils::nextRequestId.
    std::uint32_t postTask(Task task);
    std::uint32_t callbackByIM(Task callback);

    // Stops accepting work and returns once every thread has ended and been joined, so nothing a
    // thread does at its end (thread-local clean-up) still runs; queued work never runs. Called
    // from one of the pool's own threads (a callback or a task, also through exit), that thread
    // is let go instead (logged) and ends when its callback or task returns.
    void shutdown();
    void join();
    // Lets go of the tasks a shut-down pool left queued (they never run): what they hold (a
    // request, the caller's objects in it) goes now instead of with the pool. After `shutdown`.
    void dropQueued();

    std::size_t threadCount() const;
    // Workers running a task, plus workers started that have not finished their first one.
    int busyCount() const { return busyCount_; }

private:
    struct TaskParam {
        std::uint32_t reqid;
        Task task;
    };

    struct Started {
        std::uint32_t threadIndex;
        std::size_t workers;  // before this one
    };

    bool refuses() const;
    // Under taskMutex_, before the task is queued: starts a worker when every worker that could
    // take the task is spoken for by an earlier queued one; what to log, nothing when none starts.
    std::optional<Started> startWorkerLocked();
    // Under taskMutex_: wakes a sleeping worker for queued tasks, unless one is being woken.
    void wakeWorkerLocked();
    // Under taskMutex_ (held by `lock`): waits up to the pool's wait for a task or the stop.
    void waitForTask(std::unique_lock<std::mutex>& lock);
    void processPool(std::uint32_t threadIndex);
    // What a leaving worker logs, once it holds none of the pool's locks (a log sink that reaches
    // the pool would otherwise close a lock cycle).
    struct Leaving {
        bool released = false;  // left while the pool runs on (not at shutdown)
        bool found = false;     // was among `threads_`
        int busyCount = 0;
        std::size_t threadCount = 0;
    };
    // Under threadMutex_: moves this worker from `threads_` to `left_` when it may leave; nothing
    // when it stays.
    std::optional<Leaving> leaveWhenIdle(bool isNew);
    static void logLeaving(std::uint32_t threadIndex, const Leaving& leaving);
    void runTask(const TaskParam& param, std::uint32_t threadIndex);
    void processIMCallback();
    // Joins the workers that have left; a new task does it, so ended threads do not pile up.
    void joinLeftWorkers();

    ThreadStarter starter_;
    std::list<std::thread> threads_;
    // Workers that have left their loop, still to be joined.
    std::list<std::thread> left_;
    std::thread imCallbackThread_;
    std::list<std::shared_ptr<TaskParam>> tasks_;
    std::list<std::shared_ptr<TaskParam>> imCallbacks_;
    mutable std::mutex taskMutex_, threadMutex_, imCallbackMutex_;
    std::condition_variable taskCondition_, threadCondition_, imCallbackCondition_;
    std::atomic<bool> isRunning_{true};
    std::atomic<bool> isIMThreadStarted_{false};
    std::atomic<int> busyCount_{0};
    // Workers started that have not taken their first task (busyCount_ counts them too); changed
    // under taskMutex_ while the pool runs.
    std::atomic<int> freshWorkers_{0};
    // Under taskMutex_: workers waiting for a task, and wake-ups given to them not yet taken up.
    int sleepingWorkers_ = 0;
    int wakingWorkers_ = 0;
};

extern TaskPoolMgr taskPoolMgr;

}  // namespace parlo::manager
