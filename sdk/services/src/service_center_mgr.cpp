/*
 * Files each running request under its id, with its service, callback, cancel flag and fingerprint
 * record, and answers look-ups from the delivery code and the network layer. One mutex guards the
 * task map and the request filter together, so a request and its fingerprint change in one step.
 * Most look-ups go through findTask, which waits briefly for an id that is not filed yet. On
 * delivery, close comes first and ends joining, while the entry stays until remove.
 */
#include "parlo_services/service_center_mgr.h"

#include <chrono>

#include "parlo_base/static_order.h"
#include "parlo_net/request_registry.h"
#include "parlo_services/clock_wait.h"
#include "parlo_services/im/net_keep_alive.h"

namespace parlo::manager {

ServiceCenterMgr serviceCenterMgr PARLO_STATIC_OBJECT(serviceCenterMgr);

namespace {

// The longest that findTask waits for another thread to file an id. Looking up an id that is never
// filed costs this whole time.
constexpr std::chrono::milliseconds filingWait{100};

// Lets the network layer reach the centre through its own interface. holdRequest hands out shared
// ownership, so a service stays alive for its holder even after the request is removed.
class CentreRegistry final : public network::RequestRegistry {
public:
    explicit CentreRegistry(ServiceCenterMgr& centre) : centre_(centre) {}

    std::shared_ptr<void> holdRequest(std::uint32_t reqid) override { return centre_.getService(reqid); }
    void removeRequest(std::uint32_t reqid) override { centre_.remove(reqid); }
    bool isRequestCancelled(std::uint32_t reqid) override { return centre_.isCancelled(reqid); }

private:
    ServiceCenterMgr& centre_;
};

}  // namespace

ServiceCenterMgr::ServiceCenterMgr() : registry(std::make_unique<CentreRegistry>(*this)) {
    network::setRequestRegistry(registry.get());
}

ServiceCenterMgr::~ServiceCenterMgr() {
    // Another registry may have been set since; only this centre's own is taken back.
    if (network::requestRegistry() == registry.get()) network::setRequestRegistry(nullptr);
}

void ServiceCenterMgr::init() {
    PARLO_FUNCTION_TRACER();
    // Built before the lock is taken, so the constructor runs outside the mutex.
    auto keepAlive = std::make_shared<service::im::NetKeepAlive>();
    std::lock_guard lock(mutex);
    netKeepAlive = std::move(keepAlive);
}

void ServiceCenterMgr::uninit() {
    PARLO_FUNCTION_TRACER();
}

// Null before init. The centre keeps ownership; the caller only borrows the pointer.
service::im::NetKeepAlive* ServiceCenterMgr::getNetKeepAlive() const {
    std::lock_guard lock(mutex);
    return netKeepAlive.get();
}

// Runs `read` with the mutex held and passes nullptr if the id is still not filed after the wait.
// The TaskInfo pointer is valid only inside `read`, so callers copy out what they need.
template <class Read>
auto ServiceCenterMgr::findTask(std::uint32_t reqid, Read read) {
    std::unique_lock lock(mutex);
    auto found = mapTasks.find(reqid);
    // Mostly filed already: no deadline is read then.
    if (found == mapTasks.end()) {
        // The condition says when to go on waiting, not when to stop. The wait releases the lock
        // and the map may change, hence the second find.
        waitUpTo(filed, lock, filingWait, [&] { return mapTasks.find(reqid) == mapTasks.end(); });
        found = mapTasks.find(reqid);
    }
    return read(found == mapTasks.end() ? nullptr : &found->second);
}

void ServiceCenterMgr::insertTask(std::uint32_t reqid, std::shared_ptr<service::BaseService> service,
                                  ResultCallback callback) {
    file(reqid, std::move(service), std::move(callback), {}, std::nullopt);
}

void ServiceCenterMgr::file(std::uint32_t reqid, std::shared_ptr<service::BaseService> service,
                            ResultCallback callback, std::string_view className,
                            const std::optional<Fingerprint>& hashes) {
    TaskInfo info;
    // A request without a callback is inner: HandlerMgr delivers nothing for it. This is tested
    // before the callback is moved away below.
    info.isInner = !callback;
    info.service = std::move(service);
    info.callback = std::move(callback);
    std::lock_guard lock(mutex);
    // If the id is already filed, `info` must come back untouched, because the branch below still
    // moves from it.
    const auto entry = spareTasks.emplace(mapTasks, reqid, std::move(info));
    TaskInfo& task = entry.first->second;
    if (!entry.second) {
        // Filing an id again replaces its service and callback but keeps the record. Lost with the
        // old TaskInfo, the record could no longer take its id out of the filter.
        RequestFilterMgr::Record kept = std::move(task.filterRecord);
        task = std::move(info);
        task.filterRecord = std::move(kept);
    }
    if (task.filterRecord.empty()) task.filterRecord = filter.addFingerprint(reqid, className, hashes);
    // Wakes all waiters, since each may be waiting for a different id.
    filed.notify_all();
}

void ServiceCenterMgr::eraseLocked(Tasks::iterator at) {
    // The filter goes first: the record it needs lives in the entry erased next.
    filter.removeRequest(at->first, at->second.filterRecord);
    spareTasks.erase(mapTasks, at);
}

void ServiceCenterMgr::remove(std::uint32_t reqid) {
    std::lock_guard lock(mutex);
    const auto found = mapTasks.find(reqid);
    if (found == mapTasks.end()) {
        PARLO_LOGW << "reqid [" << reqid << "] don't exsit!";
        return;
    }
    eraseLocked(found);
}

// Unlike remove, says nothing about an id that is not filed, and takes 0 as no request.
void ServiceCenterMgr::withdraw(std::uint32_t reqid) {
    if (reqid == 0) return;
    std::lock_guard lock(mutex);
    if (const auto found = mapTasks.find(reqid); found != mapTasks.end()) eraseLocked(found);
}

void ServiceCenterMgr::close(std::uint32_t reqid) {
    // Under the lock that a joining call's look takes: no call finds the record after this.
    std::lock_guard lock(mutex);
    const auto found = mapTasks.find(reqid);
    if (found == mapTasks.end()) return;
    TaskInfo& task = found->second;
    filter.removeRequest(reqid, task.filterRecord);
    // Emptied so that the later remove does not look for the id in the filter again. The task
    // itself stays filed, as its callback and cancel flag are still to be read.
    task.filterRecord = {};
}

void ServiceCenterMgr::setCallback(std::uint32_t reqid, ResultCallback callback) {
    if (!callback) return;
    const bool found = findTask(reqid, [&](TaskInfo* info) {
        if (info) info->callback = std::move(callback);
        return info != nullptr;
    });
    if (!found)
        PARLO_LOGE << " reqid=" << reqid << ","
                   << " not exists!!";
}

// An unknown id gives an empty callback with isInner false, which tells it apart from an inner
// request, whose callback is empty too.
ServiceCenterMgr::ResultCallback ServiceCenterMgr::getCallback(std::uint32_t reqid, bool& isInner) {
    return findTask(reqid, [&](const TaskInfo* info) {
        isInner = info && info->isInner;
        return info ? info->callback : ResultCallback();
    });
}

ServiceCenterMgr::ResultCallback ServiceCenterMgr::getCallback(std::uint32_t reqid) {
    bool isInner = false;
    return getCallback(reqid, isInner);
}

std::shared_ptr<service::BaseService> ServiceCenterMgr::getService(std::uint32_t reqid) {
    return findTask(reqid, [](const TaskInfo* info) {
        return info ? info->service : std::shared_ptr<service::BaseService>();
    });
}

bool ServiceCenterMgr::exists(std::uint32_t reqid) {
    return findTask(reqid, [](const TaskInfo* info) { return info != nullptr; });
}

bool ServiceCenterMgr::isNoCallback(std::uint32_t reqid) {
    return findTask(reqid, [](const TaskInfo* info) { return info && info->isInner; });
}

// Gives the id of a running request of the same class and fingerprints, or 0. Both must have a
// callback or both lack one: a caller expecting a result cannot join an inner request, which
// delivers none.
std::uint32_t ServiceCenterMgr::joinable(std::string_view className, const std::optional<Fingerprint>& hashes,
                                         bool withoutCallback) {
    if (!hashes) return 0;
    std::lock_guard lock(mutex);
    const std::uint32_t existing = filter.findFingerprint(className, hashes);
    const auto found = existing == 0 ? mapTasks.end() : mapTasks.find(existing);
    if (found == mapTasks.end() || found->second.isInner != withoutCallback) return 0;
    return existing;
}

// Looks once without waiting, unlike the look-ups through findTask; an id that is not filed counts
// as not cancelled.
bool ServiceCenterMgr::isCancelled(std::uint32_t reqid) {
    std::lock_guard lock(mutex);
    const auto found = mapTasks.find(reqid);
    return found != mapTasks.end() && found->second.isCancelled;
}

void ServiceCenterMgr::cancelTask(std::uint32_t reqid) {
    PARLO_LOGI << " reqid=" << reqid << ",";
    std::lock_guard lock(mutex);
    // Every filed service is told the id, not just the one filed under it. The flag is set on the
    // id's own entry alone, where HandlerMgr reads it to turn the result into a cancelled one.
    for (auto& [id, info] : mapTasks)
        if (info.service) info.service->markCancelled(reqid);
    const auto found = mapTasks.find(reqid);
    if (found != mapTasks.end()) found->second.isCancelled = true;
}

void ServiceCenterMgr::cancelAllTask() {
    PARLO_FUNCTION_TRACER();
    std::lock_guard lock(mutex);
    for (auto& [id, info] : mapTasks) {
        if (info.service) info.service->markCancelled(0);
        info.isCancelled = true;
    }
}

void ServiceCenterMgr::releaseRequests() {
    Tasks released;
    {
        std::lock_guard lock(mutex);
        // The swap empties the map in one step, and the records leave the filter under the same
        // lock, so no later call can join a released request.
        released.swap(mapTasks);
        for (const auto& [reqid, info] : released) filter.removeRequest(reqid, info.filterRecord);
    }
    // `released` goes after the lock: a request's destructor may free the caller's objects.
}

}  // namespace parlo::manager
