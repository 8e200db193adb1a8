#pragma once

// The pool-task form of a facade function: no request object, no filing, no joining; a fresh
// request id, the arguments copied into one task on the SDK pool, and the record answered on the
// worker that ran it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "parlo/service/callback.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_services/task_pool_mgr.h"

namespace parlo::service::api {

// Refuses a null callback (0, logged under `function`, before an id is taken); else takes a fresh
// id, lets `logStart(reqid)` write the entry line and queues `task(reqid, callback)` on the pool.
// The id, or 0 when the pool dropped the task, which then never answers.
template <class Result, class LogStart, class Task>
std::uint32_t startPoolTask(std::string_view function, result::ResultCallback<Result> callback,
                            LogStart logStart, Task task) {
    if (!callback) {
        PARLO_LOG_AS(log::error, function) << "callback is nullptr!!!";
        return 0;
    }
    const std::uint32_t reqid = common::Utils::nextRequestId();
    logStart(reqid);
    return manager::taskPoolMgr.startTask(
        reqid, [reqid, callback, task = std::move(task)] { task(reqid, callback); });
}

// Hands a pool task's record to its callback, traced under the task's name with its " reqid=" line.
template <class Result>
void answerTraced(const std::string& taskName, std::uint32_t reqid, result::ResultCallback<Result> callback,
                  std::shared_ptr<Result> record) {
    log::FunctionTracer tracer(taskName, __LINE__);
    PARLO_LOG_AS(log::info, taskName) << " reqid=" << reqid << ",";
    callback(reqid, std::move(record));
}

}  // namespace parlo::service::api
