#include "parlo_net/task_pool_mgr.h"

#include "parlo_base/config_mgr.h"
#include "parlo_base/static_order.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"

namespace parlo::manager {

TaskPoolMgr taskPoolMgr PARLO_STATIC_OBJECT(taskPoolMgr);

TaskPoolMgr::~TaskPoolMgr() {
    stopThreads();
}

bool TaskPoolMgr::startTask(Task task) {
    return enqueue(tasks_, std::move(task));
}

bool TaskPoolMgr::callbackByIM(Task callback) {
    return enqueue(imCallbacks_, std::move(callback));
}

bool TaskPoolMgr::enqueue(Lane& lane, Task job) {
    if (configMgr.isShutdown()) {
        PARLO_LOGE << "invokeTask failed. parlo is shutdown!!! ";
        return false;
    }
    std::lock_guard lock(mutex_);
    if (!running_) return false;
    if (!lane.thread.joinable()) lane.thread = std::thread([this, &lane] { run(lane); });
    lane.jobs.push_back(std::move(job));
    lane.wake.notify_one();
    return true;
}

void TaskPoolMgr::run(Lane& lane) {
    for (;;) {
        Task job;
        {
            std::unique_lock lock(mutex_);
            lane.wake.wait(lock, [&] { return !running_ || !lane.jobs.empty(); });
            if (!running_) return;
            job = std::move(lane.jobs.front());
            lane.jobs.pop_front();
        }
        job();
    }
}

void TaskPoolMgr::shutdown() {
    PARLO_FUNCTION_TRACER();
    stopThreads();
}

void TaskPoolMgr::stopThreads() {
    {
        std::lock_guard lock(mutex_);
        running_ = false;
    }
    tasks_.wake.notify_all();
    imCallbacks_.wake.notify_all();
    for (Lane* lane : {&tasks_, &imCallbacks_})
        if (lane->thread.joinable()) lane->thread.join();
}

}  // namespace parlo::manager
