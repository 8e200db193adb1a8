#include "parlo_managers/sync_version_mgr.h"

#include "parlo_base/static_order.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_net/engine_timings.h"
#include "parlo_services/clock_wait.h"

namespace parlo::manager {
namespace {

constexpr int pending = 0;
constexpr int succeeded = 2;

const char* timeoutText(unsigned module) {
    switch (module) {
        case SyncVersionMgr::enterprise:
            return "enter sync wait_for timeout!!!";
        case SyncVersionMgr::group:
            return "group sync wait_for timeout!!!";
        case SyncVersionMgr::friends:
            return "friend sync wait_for timeout!!!";
        default:
            return "user sync wait_for timeout!!!";
    }
}

}  // namespace

SyncVersionMgr syncVersionMgr PARLO_STATIC_OBJECT(syncVersionMgr);

void SyncVersionMgr::reinitModuleSyncStatus() {
    PARLO_FUNCTION_TRACER();
    setAllModuleSyncStatus(pending);
}

void SyncVersionMgr::setModuleSyncStatus(Module module, int status) {
    {
        std::lock_guard lock(mutex_);
        status_[module] = status;
    }
    changed_.notify_all();
}

void SyncVersionMgr::setAllModuleSyncStatus(int status) {
    {
        std::lock_guard lock(mutex_);
        status_.fill(status);
    }
    changed_.notify_all();
}

int SyncVersionMgr::getModuleSyncStatus(Module module) const {
    std::lock_guard lock(mutex_);
    return status_[module];
}

bool SyncVersionMgr::isModuleSyncSucceeded(Module module) const {
    return getModuleSyncStatus(module) == succeeded;
}

int SyncVersionMgr::joinModuleSyncCompleted(unsigned module) {
    if (module < enterprise || module > user) return succeeded;
    std::unique_lock lock(mutex_);
    waitUpTo(changed_, lock, engineTimings().moduleSyncWait, [&] { return status_[module] == pending; });
    if (status_[module] == pending) PARLO_LOGE << timeoutText(module);
    return status_[module];
}

}  // namespace parlo::manager
