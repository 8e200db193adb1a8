#pragma once

#include <atomic>
#include <chrono>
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

// Runs the SDK's work off the caller's thread: tasks on up to 100 workers, and application
// callbacks one at a time, in queue order, on the one IM-callback thread. The first two workers come
// when no worker is left to take a task; more come only for tasks queued behind workers that are
// all running theirs while the queue stands still (no task taken for the pool's stall), one a
// stall, and they go (down to two) when idle. Nothing is accepted once the SDK or the pool is shut
// down; a stopped pool never starts again.
class TaskPoolMgr {
public:
    using Task = std::function<void()>;
    // Makes a thread that runs `body`; the pool's threads are all made through it.
    using ThreadStarter = std::function<std::thread(std::function<void()> body)>;

    static constexpr std::size_t maxWorkers = 100;
    // Idle workers leave only while more than this many exist.
    static constexpr std::size_t keptWorkers = 2;
    // How long queued tasks wait with no worker taking one before the pool grows by a worker.
    static constexpr std::chrono::milliseconds defaultGrowthStall{5};

    TaskPoolMgr();
    explicit TaskPoolMgr(ThreadStarter starter, std::chrono::milliseconds growthStall = defaultGrowthStall);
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

    enum class Growth { none, now, onStall };

    bool refuses() const;
    // Under taskMutex_, before a task is queued: whether it needs a worker of its own, since every
    // worker that could take it is spoken for by an earlier queued task, and when it gets one.
    Growth growthForNextLocked();
    // Under taskMutex_: whether `queued` tasks outnumber the workers not running a task, in a
    // pool that may still grow.
    bool outnumbersTakersLocked(std::size_t queued) const;
    // Under taskMutex_: starts a worker; what to log, nothing when the pool stops or is full.
    std::optional<Started> startWorkerLocked();
    // Under taskMutex_: has the watcher look at the queue, starting it first when there is none.
    void watchQueueLocked();
    // The watcher: while queued tasks outnumber the workers free to take them, starts a worker
    // each time no task has been taken for the stall.
    void watchQueue();
    static void logStarted(std::uint32_t reqid, const Started& started);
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
    const std::chrono::milliseconds growthStall_;
    std::list<std::thread> threads_;
    // Workers that have left their loop, still to be joined.
    std::list<std::thread> left_;
    std::thread imCallbackThread_;
    // Started under taskMutex_ the first time the pool may need to grow past two.
    std::thread watcher_;
    std::list<std::shared_ptr<TaskParam>> tasks_;
    std::list<std::shared_ptr<TaskParam>> imCallbacks_;
    mutable std::mutex taskMutex_, threadMutex_, imCallbackMutex_;
    std::condition_variable taskCondition_, threadCondition_, imCallbackCondition_, watchCondition_;
    std::atomic<bool> isRunning_{true};
    std::atomic<bool> isIMThreadStarted_{false};
    std::atomic<int> busyCount_{0};
    // Workers started that have not taken their first task (busyCount_ counts them too); changed
    // under taskMutex_ while the pool runs.
    std::atomic<int> freshWorkers_{0};
    // Under taskMutex_: workers waiting for a task, and wake-ups given to them not yet taken up.
    int sleepingWorkers_ = 0;
    int wakingWorkers_ = 0;
    // Under taskMutex_: the watcher has been asked to look; when the queue's first task began to
    // wait (it was queued, or the task before it was taken), on the system's steady clock: a
    // stall of milliseconds, not a timer of the pool's clock.
    bool watching_ = false;
    std::chrono::steady_clock::time_point queueMoved_{};
};

extern TaskPoolMgr taskPoolMgr;

}  // namespace parlo::manager
