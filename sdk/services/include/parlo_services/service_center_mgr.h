#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_core/spare_nodes.h"
#include "parlo_services/base_service.h"
#include "parlo_services/request_filter_mgr.h"
#include "parlo_services/result_callback.h"

namespace parlo::service::im {
class NetKeepAlive;
}  // namespace parlo::service::im

namespace parlo::network {
class RequestRegistry;
}  // namespace parlo::network

namespace parlo::manager {

// The request centre: every asynchronous SDK call becomes a request object filed here under its
// id with the caller's callback, until its delivery or, at the latest, the end of its work on the
// worker removes it. An identical call made while one runs joins it (the de-duplication filter),
// but only until the request's outcome is settled (`close`): a call made after that starts its
// own request, since the one it would join has nothing more to give.
class ServiceCenterMgr {
public:
    using ResultCallback = service::ResultCallback;

    struct TaskInfo {
        std::shared_ptr<service::BaseService> service;
        ResultCallback callback;
        bool isInner = false;  // filed without a callback
        bool isCancelled = false;
        // Its registration in the filter, withdrawn with the entry or when it is closed (its
        // outcome is settled: nothing joins it any more).
        RequestFilterMgr::Record filterRecord;
    };

    // The centre answers the long connection's questions about filed requests while it exists.
    ServiceCenterMgr();
    virtual ~ServiceCenterMgr();
    ServiceCenterMgr(const ServiceCenterMgr&) = delete;
    ServiceCenterMgr& operator=(const ServiceCenterMgr&) = delete;

    // Makes a new heartbeat in place of an earlier one.
    void init();
    void uninit();
    service::im::NetKeepAlive* getNetKeepAlive() const;

    void insertTask(std::uint32_t reqid, std::shared_ptr<service::BaseService> service,
                    ResultCallback callback);
    // Withdraws the request from the filter and the table.
    void remove(std::uint32_t reqid);
    // The same once a request has ended, whether or not it delivered: silent, and without waiting,
    // when it is already gone (its delivery withdrew it, or it was never filed).
    void withdraw(std::uint32_t reqid);
    void setCallback(std::uint32_t reqid, ResultCallback callback);
    // The request's outcome is settled (its result is taken for delivery, or it was refused): it
    // stays filed until its work ends, but leaves the filter, and no identical call joins it.
    void close(std::uint32_t reqid);

    // These wait up to 100 ms for a request that is being filed.
    ResultCallback getCallback(std::uint32_t reqid, bool& isInner);
    ResultCallback getCallback(std::uint32_t reqid);
    std::shared_ptr<service::BaseService> getService(std::uint32_t reqid);
    bool exists(std::uint32_t reqid);
    bool isNoCallback(std::uint32_t reqid);
    // These look once.
    bool isCancelled(std::uint32_t reqid);
    void cancelTask(std::uint32_t reqid);
    void cancelAllTask();
    // Withdraws every filed request without a word to its caller, letting go of the request
    // objects (and the caller's objects they hold). For the end of the SDK's shut-down, once no
    // SDK thread can complete a request any more.
    void releaseRequests();

    // Starts a request of class T with the arguments, or joins an identical running one; the
    // id its callback will receive, 0 when refused (then no callback comes). `callback` is a
    // ResultCallback, a facade's typed callback function or null.
    template <class T, class Callback, class... Args>
    std::uint32_t doService(Callback&& callback, const Args&... arguments) {
        return start<T>(service::toResultCallback(std::forward<Callback>(callback)), arguments...);
    }

    template <class T, class... Args>
    std::uint32_t doServiceNoCB(const Args&... arguments) {
        PARLO_FUNCTION_TRACER();
        return start<T>(ResultCallback(), arguments...);
    }

    // The running request of class T that an identical call would join (see doService); 0 when
    // none.
    template <class T, class... Args>
    std::uint32_t joinable(bool withCallback, const Args&... arguments) {
        return joinable(typeid(T).name(), fingerprintOf(arguments...), !withCallback);
    }

    // Runs T's blocking operation on the caller's thread: not filed, not de-duplicated.
    template <class T, class... Args>
    auto doServiceBlock(const Args&... arguments) {
        PARLO_FUNCTION_TRACER();
        T request;
        return request.doServiceBlock(arguments...);
    }

private:
    template <class T, class... Args>
    std::uint32_t start(ResultCallback callback, const Args&... arguments);

    // Files the request and registers it in the filter under the centre's lock at once, so that
    // a call which finds the filter's record finds the entry too. An entry filed already keeps its
    // record, and keeps the new registration's otherwise.
    void file(std::uint32_t reqid, std::shared_ptr<service::BaseService> service, ResultCallback callback,
              std::string_view className, const std::optional<Fingerprint>& hashes);

    // The oldest running request registered with the call's class and fingerprint (a closed one
    // is not), when it was made with a callback as the call is or without as it is; else 0. A
    // record always has its entry under the centre's lock: nothing waits for a filing.
    std::uint32_t joinable(std::string_view className, const std::optional<Fingerprint>& hashes,
                           bool withoutCallback);
    // Waits up to 100 ms for `reqid` to be filed; then `read` with its entry or null, under the lock.
    template <class Read>
    auto findTask(std::uint32_t reqid, Read read);

    using Tasks = std::unordered_map<std::uint32_t, TaskInfo>;
    // Withdraws the entry at `at` and its filter record, under the centre's lock.
    void eraseLocked(Tasks::iterator at);
    Tasks mapTasks;
    // Filed on the caller's thread, removed on the one that completes the request.
    common::SpareNodes<Tasks> spareTasks;
    mutable std::mutex mutex;
    std::condition_variable filed;
    // The running requests by class and fingerprint, guarded by `mutex`.
    RequestFilterMgr filter;
    std::shared_ptr<service::im::NetKeepAlive> netKeepAlive;
    std::unique_ptr<network::RequestRegistry> registry;
};

extern ServiceCenterMgr serviceCenterMgr;

// The request is filed (filter record and entry under the object's id) before it starts, so a
// request that completes inside its start, or on another thread at once, finds its callback, and
// its completion withdraws the filter record it leaves.
template <class T, class... Args>
std::uint32_t ServiceCenterMgr::start(ResultCallback callback, const Args&... arguments) {
    // The compiler's type name lives as long as the program; the fingerprint is built once.
    const char* const name = typeid(T).name();
    const std::optional<Fingerprint> hashes = fingerprintOf(arguments...);
    if (const std::uint32_t existing = joinable(name, hashes, !callback); existing != 0) return existing;
    std::uint32_t filedId = 0;
    try {
        auto request = std::make_shared<T>();
        filedId = request->getReqid();
        file(filedId, request, callback, name, hashes);
        const std::uint32_t started = request->doService(arguments...);
        if (started == filedId) return started;
        withdraw(filedId);
        filedId = started;
        if (started == 0) return 0;
        file(started, request, std::move(callback), name, hashes);
        return started;
    } catch (const std::exception& e) {
        if (filedId != 0) withdraw(filedId);
        PARLO_LOG_AS(log::error, "parlo::manager::ServiceCenterMgr::doService")
            << "std::exception: " << e.what();
        return 0;
    } catch (...) {
        if (filedId != 0) withdraw(filedId);
        throw;
    }
}

}  // namespace parlo::manager
