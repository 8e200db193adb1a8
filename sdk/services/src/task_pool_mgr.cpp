#include "parlo_services/task_pool_mgr.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <mutex>
#include <openssl/crypto.h>
#include <system_error>

#include "parlo_base/config_mgr.h"
#include "parlo_base/static_order.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_net/engine_timings.h"
#include "parlo_services/clock_wait.h"
#include "winport/clock.h"

// The C++ runtime's exit registration, with the handle of the library that registers.
extern "C" int __cxa_atexit(void (*function)(void*), void* argument, void* dsoHandle);
extern "C" void* __dso_handle;

namespace parlo::manager {

TaskPoolMgr taskPoolMgr PARLO_STATIC_OBJECT(taskPoolMgr);

namespace {

std::atomic<std::uint32_t> threadCounter{0};

void stopSdkPoolAtExit(void*) {
    taskPoolMgr.shutdown();
}

// The SDK's pool runs the application's callbacks. At exit the library's own objects go only
// after the program's, so without this a task still running would call back into objects that
// are already destroyed. Registered when the pool makes its first thread, the stop runs before
// the destruction of everything built before the SDK's first task (the callers' objects): it
// waits for the running tasks while their callbacks' objects still exist, and drops the queued
// ones. Registered under this library's handle, so an unload runs it too (ThreadSanitizer keeps
// the handle of __cxa_atexit, not the module of a plain atexit).
// OpenSSL registers its own clean-up at exit when it is first initialised, which may be later, in
// a task: exit runs the later registration first, so OpenSSL would be cleaned up under the
// running tasks. Initialised before the stop is registered, it is cleaned up after the stop (with
// no option asked for, the initialisation would return at once without registering anything).
void stopAtExitOnce(const TaskPoolMgr* pool) {
    static std::once_flag registered;
    if (pool != &taskPoolMgr) return;
    std::call_once(registered, [] {
        if (OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr) != 1)
            PARLO_LOGE << "OpenSSL did not initialise";
        if (__cxa_atexit(stopSdkPoolAtExit, nullptr, &__dso_handle) != 0)
            PARLO_LOGE << "the pool's stop at exit is not registered";
    });
}

std::thread startThread(std::function<void()> body) {
    return std::thread(std::move(body));
}

winport::Clock::steady_time now() {
    return winport::clock().steady_now();
}

double millisecondsSince(winport::Clock::steady_time start) {
    return std::chrono::duration<double, std::milli>(now() - start).count();
}

}  // namespace

TaskPoolMgr::TaskPoolMgr() : TaskPoolMgr(startThread) {}

TaskPoolMgr::TaskPoolMgr(ThreadStarter starter, std::chrono::milliseconds growthStall)
    : starter_(std::move(starter)), growthStall_(growthStall) {}

TaskPoolMgr::~TaskPoolMgr() {
    shutdown();
}

bool TaskPoolMgr::refuses() const {
    if (configMgr.isShutdown()) {
        PARLO_LOGE << "invokeTask failed. parlo is shutdown!!! ";
        return true;
    }
    if (!isRunning_) {
        PARLO_LOGE << "task pool is shutdown!!!";
        return true;
    }
    return false;
}

std::uint32_t TaskPoolMgr::startTask(std::uint32_t reqid, Task task) {
    PARLO_LOGD << " reqid=" << reqid << ",";
    if (refuses()) return 0;
    joinLeftWorkers();
    std::optional<Started> started;
    {
        std::lock_guard lock(taskMutex_);
        switch (growthForNextLocked()) {
            case Growth::none:
                break;
            case Growth::now:
                started = startWorkerLocked();
                break;
            case Growth::onStall:
                watchQueueLocked();
                break;
        }
        if (tasks_.empty()) queueMoved_ = std::chrono::steady_clock::now();
        tasks_.push_back(std::make_shared<TaskParam>(TaskParam{reqid, std::move(task)}));
        wakeWorkerLocked();
    }
    // Logged once the pool's locks are released, so the pool never holds them around the log's own
    // lock (a log sink that reaches the pool would close a lock cycle).
    if (started) logStarted(reqid, *started);
    return reqid;
}

void TaskPoolMgr::logStarted(std::uint32_t reqid, const Started& started) {
    PARLO_LOGI << " reqid=" << reqid << ","
               << "create new thread. new threadIndex=" << started.threadIndex << ", threads: " << started.workers;
}

void TaskPoolMgr::wakeWorkerLocked() {
    // One wake-up at a time: the woken worker wakes the next when it leaves tasks queued behind
    // the one it takes. A burst of tasks thus wakes workers as fast as they come, and the caller
    // queueing them does not pay a wake-up for each.
    if (sleepingWorkers_ == 0 || wakingWorkers_ != 0) return;
    ++wakingWorkers_;
    taskCondition_.notify_one();
}

void TaskPoolMgr::waitForTask(std::unique_lock<std::mutex>& lock) {
    const auto limit = engineTimings().poolWait;
    const auto deadline = now() + limit;
    while (isRunning_ && tasks_.empty()) {
        const auto current = now();
        if (current >= deadline) return;
        ++sleepingWorkers_;
        taskCondition_.wait_for(lock, std::min<std::chrono::nanoseconds>(deadline - current, limit));
        --sleepingWorkers_;
        // Whatever woke this worker, a wake-up is no longer on its way to a sleeping one.
        if (wakingWorkers_ != 0) --wakingWorkers_;
    }
}

bool TaskPoolMgr::outnumbersTakersLocked(std::size_t queued) const {
    // The pool's lock order: taskMutex_, then threadMutex_ (as a leaving worker takes them).
    std::lock_guard lock(threadMutex_);
    const std::size_t workers = threads_.size();
    if (!isRunning_ || workers >= maxWorkers) return false;
    // Each worker not running a task (one started or woken for a task among them) takes one
    // queued task. Counting busy workers alone misses woken ones that have not taken their task
    // yet.
    const int running = busyCount_ - freshWorkers_;
    return queued + static_cast<std::size_t>(std::max(running, 0)) > workers;
}

TaskPoolMgr::Growth TaskPoolMgr::growthForNextLocked() {
    if (!outnumbersTakersLocked(tasks_.size() + 1)) return Growth::none;
    std::lock_guard lock(threadMutex_);
    // Two workers come at once, so a task never waits behind a single one that blocks. Beyond
    // them a worker running its task is most likely on its way to the next: the workers of a
    // burst take the queued tasks one after another, and a worker for each task that finds them
    // running (up to the hundred) only added threads waiting for the task lock and a CPU. The
    // watcher grows the pool when the queue stands still, as it does behind blocked workers.
    return threads_.size() < keptWorkers ? Growth::now : Growth::onStall;
}

std::optional<TaskPoolMgr::Started> TaskPoolMgr::startWorkerLocked() {
    std::lock_guard lock(threadMutex_);
    const std::size_t workers = threads_.size();
    // A shutdown that has begun waits only for the workers it can see.
    if (!isRunning_ || workers >= maxWorkers) return std::nullopt;
    const std::uint32_t threadIndex = ++threadCounter;
    // The worker counts as busy from its creation; a thread that cannot be made leaves no trace.
    stopAtExitOnce(this);
    ++busyCount_;
    ++freshWorkers_;
    threads_.emplace_back();
    try {
        threads_.back() = starter_([this, threadIndex] { processPool(threadIndex); });
    } catch (...) {
        threads_.pop_back();
        --busyCount_;
        --freshWorkers_;
        throw;
    }
    return Started{threadIndex, workers};
}

void TaskPoolMgr::watchQueueLocked() {
    // Made before the task is queued: a watcher that cannot be made throws with nothing queued.
    if (!watcher_.joinable()) {
        stopAtExitOnce(this);
        watcher_ = starter_([this] { watchQueue(); });
    }
    // One wake-up per stretch of waiting tasks, not one per task queued.
    if (watching_) return;
    watching_ = true;
    watchCondition_.notify_one();
}

void TaskPoolMgr::watchQueue() {
    std::unique_lock lock(taskMutex_);
    while (isRunning_) {
        if (!outnumbersTakersLocked(tasks_.size())) {
            watching_ = false;
            waitUpTo(watchCondition_, lock, engineTimings().poolWait,
                     [this] { return isRunning_ && !watching_; });
            continue;
        }
        const auto due = queueMoved_ + growthStall_;
        if (std::chrono::steady_clock::now() < due) {
            watchCondition_.wait_until(lock, due);
            continue;
        }
        std::optional<Started> started;
        bool failed = false;
        try {
            started = startWorkerLocked();
        } catch (const std::system_error&) {
            failed = true;
        }
        // The next worker only after another stall: this one takes a task first.
        queueMoved_ = std::chrono::steady_clock::now();
        if (!started && !failed) continue;
        const std::uint32_t reqid = tasks_.empty() ? 0 : tasks_.front()->reqid;
        lock.unlock();
        if (started) logStarted(reqid, *started);
        if (failed) PARLO_LOGE << "no worker could be made for the queued tasks, tried again after a stall";
        lock.lock();
    }
}

std::uint32_t TaskPoolMgr::postTask(Task task) {
    return startTask(common::Utils::nextRequestId(), std::move(task));
}

void TaskPoolMgr::processPool(std::uint32_t threadIndex) {
    PARLO_FUNCTION_TRACER();
    PARLO_LOGI << " threadIndex=" << threadIndex << ",";
    auto idleDeadline = now() + engineTimings().poolIdle;
    bool isNew = true;
    std::optional<Leaving> leaving;
    while (isRunning_) {
        std::shared_ptr<TaskParam> param;
        {
            std::unique_lock taskLock(taskMutex_);
            waitForTask(taskLock);
            if (!isRunning_) break;
            // Idle means nothing queued: on a loaded machine the deadline may pass while the worker
            // waits for the lock with tasks queued, and a task counted on it would find no worker.
            if (tasks_.empty() && now() >= idleDeadline) {
                std::lock_guard threadLock(threadMutex_);
                leaving = leaveWhenIdle(isNew);
                if (leaving) break;
            }
            if (tasks_.empty()) continue;
            if (isNew)
                --freshWorkers_;
            else
                ++busyCount_;
            isNew = false;
            param = std::move(tasks_.front());
            tasks_.pop_front();
            queueMoved_ = std::chrono::steady_clock::now();
            if (!tasks_.empty()) wakeWorkerLocked();
        }
        runTask(*param, threadIndex);
        --busyCount_;
        idleDeadline = now() + engineTimings().poolIdle;
    }
    if (!leaving) {
        std::lock_guard threadLock(threadMutex_);
        leaving = leaveWhenIdle(isNew);
    }
    // Nothing of the pool is touched from here on: shutdown may have returned.
    if (leaving) logLeaving(threadIndex, *leaving);
}

std::optional<TaskPoolMgr::Leaving> TaskPoolMgr::leaveWhenIdle(bool isNew) {
    // The decision and the removal from `threads_` are one step, so workers leaving at the same
    // moment never take the pool below the kept two.
    Leaving leaving;
    if (isRunning_) {
        if (threads_.size() <= keptWorkers) return std::nullopt;
        leaving.released = true;
    }
    const auto self = std::find_if(threads_.begin(), threads_.end(), [](const std::thread& thread) {
        return thread.get_id() == std::this_thread::get_id();
    });
    // Kept joinable: whoever joins it knows that the thread has ended, its exit steps (such as
    // OpenSSL's per-thread clean-up) included.
    if (self != threads_.end()) {
        left_.splice(left_.end(), threads_, self);
        leaving.found = true;
    }
    if (isNew) {
        --busyCount_;
        --freshWorkers_;
    }
    leaving.busyCount = busyCount_;
    leaving.threadCount = threads_.size();
    threadCondition_.notify_one();
    return leaving;
}

void TaskPoolMgr::logLeaving(std::uint32_t threadIndex, const Leaving& leaving) {
    if (leaving.released)
        PARLO_LOGI << "thread begin release..."
                   << "thread index: " << threadIndex;
    if (leaving.found) PARLO_LOGI << "threadIndex: " << threadIndex << " has left...";
    PARLO_LOGI << "thread is released..."
               << ", thread index: " << threadIndex << ", busy count: " << leaving.busyCount
               << ", thread count: " << leaving.threadCount;
}

void TaskPoolMgr::runTask(const TaskParam& param, std::uint32_t threadIndex) {
    PARLO_LOGI << "invoke task begin... reqid: " << param.reqid << ", thread index: " << threadIndex
               << ", busy count: " << busyCount_;
    const auto start = now();
    try {
        param.task();
        PARLO_LOGI << "invoke task end... reqid: " << param.reqid << ", times: " << millisecondsSince(start)
                   << "ms"
                   << ", thread index: " << threadIndex << ", busy count: " << busyCount_;
    } catch (const std::exception& e) {
        PARLO_LOGE << "TaskPoolMgr invoke task std::exception. " << e.what() << ", reqid: " << param.reqid
                   << ", thread index: " << threadIndex << ", busy count: " << busyCount_;
    } catch (...) {
        PARLO_LOGE << "TaskPoolMgr invoke task is error!!!!"
                   << "reqid: " << param.reqid << ", thread index: " << threadIndex
                   << ", busy count: " << busyCount_;
    }
}

std::uint32_t TaskPoolMgr::callbackByIM(std::uint32_t reqid, Task callback) {
    if (refuses()) return reqid;
    {
        std::lock_guard lock(imCallbackMutex_);
        // Under the lock, so two first calls start one thread; a failed start throws with the
        // flag still clear and nothing queued.
        if (!isIMThreadStarted_) {
            stopAtExitOnce(this);
            imCallbackThread_ = starter_([this] { processIMCallback(); });
            isIMThreadStarted_ = true;
        }
        imCallbacks_.push_back(std::make_shared<TaskParam>(TaskParam{reqid, std::move(callback)}));
    }
    imCallbackCondition_.notify_one();
    return reqid;
}

std::uint32_t TaskPoolMgr::callbackByIM(Task callback) {
    return callbackByIM(common::Utils::nextRequestId(), std::move(callback));
}

void TaskPoolMgr::processIMCallback() {
    while (isRunning_) {
        std::shared_ptr<TaskParam> param;
        {
            std::unique_lock lock(imCallbackMutex_);
            waitUpTo(imCallbackCondition_, lock, engineTimings().poolWait,
                     [this] { return isRunning_ && imCallbacks_.empty(); });
            if (!isRunning_) return;
            if (imCallbacks_.empty()) continue;
            param = std::move(imCallbacks_.front());
            imCallbacks_.pop_front();
        }
        PARLO_LOGI << "invoke im callback begin... reqid: " << param->reqid;
        const auto start = now();
        try {
            param->task();
            PARLO_LOGI << "invoke im callback end... reqid: " << param->reqid
                       << ", times: " << static_cast<long long>(millisecondsSince(start)) << "ms";
        } catch (const std::exception& e) {
            PARLO_LOGE << "invoke im callback std::exception. " << e.what() << ", reqid: " << param->reqid;
        } catch (...) {
            PARLO_LOGE << "invoke im callback is error!!!!"
                       << "reqid: " << param->reqid;
        }
    }
}

void TaskPoolMgr::shutdown() {
    PARLO_FUNCTION_TRACER();
    isRunning_.exchange(false);
    {
        // Taking each lock once orders the flag before any waiter's next test of it.
        std::lock_guard taskLock(taskMutex_);
    }
    taskCondition_.notify_all();
    watchCondition_.notify_all();
    { std::lock_guard imLock(imCallbackMutex_); }
    imCallbackCondition_.notify_all();
    join();
}

void TaskPoolMgr::join() {
    PARLO_FUNCTION_TRACER();
    // A callback or a task may stop the pool (a shut-down or an exit from a callback): its own
    // thread is let go instead of joined, and ends when that callback or task returns.
    const auto self = std::this_thread::get_id();
    std::thread watcher;
    {
        std::lock_guard lock(taskMutex_);
        watcher = std::move(watcher_);
    }
    // It runs nothing of the caller's, so it is never the thread that stops the pool.
    if (watcher.joinable()) watcher.join();
    {
        std::unique_lock lock(imCallbackMutex_);
        if (imCallbackThread_.joinable()) {
            std::thread imThread = std::move(imCallbackThread_);
            lock.unlock();
            if (imThread.get_id() == self) {
                PARLO_LOGW
                    << "pool stopped from its IM-callback thread, which ends when its callback returns";
                imThread.detach();
            } else {
                imThread.join();
            }
        }
    }
    bool fromOwnWorker = false;
    {
        std::unique_lock lock(threadMutex_);
        const auto own = std::find_if(threads_.begin(), threads_.end(),
                                      [self](const std::thread& thread) { return thread.get_id() == self; });
        fromOwnWorker = own != threads_.end();
        const std::size_t kept = fromOwnWorker ? 1 : 0;
        while (threads_.size() > kept) threadCondition_.wait_for(lock, std::chrono::milliseconds(50));
        if (fromOwnWorker) {
            threads_.front().detach();
            threads_.clear();
        }
    }
    if (fromOwnWorker) PARLO_LOGW << "pool stopped from one of its workers, which ends when its task returns";
    joinLeftWorkers();
}

void TaskPoolMgr::dropQueued() {
    std::list<std::shared_ptr<TaskParam>> dropped;
    {
        std::lock_guard lock(taskMutex_);
        if (isRunning_) return;
        dropped.swap(tasks_);
    }
    // Destroyed after the lock: a task's captures may be the caller's objects.
}

void TaskPoolMgr::joinLeftWorkers() {
    std::list<std::thread> left;
    {
        std::lock_guard lock(threadMutex_);
        left.swap(left_);
    }
    // They are past their last step of the pool: each join waits only for a thread's own exit.
    for (std::thread& thread : left) thread.join();
}

std::size_t TaskPoolMgr::threadCount() const {
    std::lock_guard lock(threadMutex_);
    return threads_.size();
}

}  // namespace parlo::manager
