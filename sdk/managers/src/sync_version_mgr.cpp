#include "parlo_managers/sync_version_mgr.h"

#include "parlo_base/static_order.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"

namespace parlo::manager {

SyncVersionMgr syncVersionMgr PARLO_STATIC_OBJECT(syncVersionMgr);

void SyncVersionMgr::reinitModuleSyncStatus() {
    PARLO_FUNCTION_TRACER();
    std::lock_guard lock(mutex_);
    status_.fill(0);
}

void SyncVersionMgr::setModuleSyncStatus(Module module, int status) {
    std::lock_guard lock(mutex_);
    status_[module] = status;
}

int SyncVersionMgr::getModuleSyncStatus(Module module) const {
    std::lock_guard lock(mutex_);
    return status_[module];
}

}  // namespace parlo::manager
