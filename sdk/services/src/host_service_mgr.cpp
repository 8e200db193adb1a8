/*
 * Holds one host and port pair under a mutex: the setter replaces both in one step and the getter
 * returns a copy, so the two methods never mix two calls' values.
 */
#include "parlo_services/host_service_mgr.h"

#include "parlo_base/static_order.h"
#include "parlo_core/log.h"

namespace parlo::manager {

HostServiceMgr hostServiceMgr PARLO_STATIC_OBJECT(hostServiceMgr);

void HostServiceMgr::setLongAvailableHost(const std::string& host, int port) {
    {
        std::lock_guard lock(mutex_);
        hostInfo = HostInfo{host, port};
    }
    PARLO_LOGI << " hostInfo.host=" << host << ","
               << " hostInfo.port=" << port << ",";
}

HostServiceMgr::HostInfo HostServiceMgr::getLongAvailableHost() const {
    std::lock_guard lock(mutex_);
    return hostInfo;
}

}  // namespace parlo::manager
