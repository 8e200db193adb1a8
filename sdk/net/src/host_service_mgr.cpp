/*
 * Keeps the long connection's host and port under one mutex, written together and read one at a
 * time.
 */
#include "parlo_net/host_service_mgr.h"

#include "parlo_base/static_order.h"
#include "parlo_core/log.h"

namespace parlo::manager {

HostServiceMgr hostServiceMgr PARLO_STATIC_OBJECT(hostServiceMgr);

void HostServiceMgr::setLongAvailableHost(const std::string& host, uint16_t port) {
    {
        // The lock ends with this block, so the log line below reads the parameters, not the
        // guarded fields.
        std::lock_guard lock(mutex_);
        host_ = host;
        port_ = port;
    }
    PARLO_LOGI << " hostInfo.host=" << host << ","
               << " hostInfo.port=" << port << ",";
}

std::string HostServiceMgr::getLongHost() const {
    std::lock_guard lock(mutex_);
    return host_;
}

uint16_t HostServiceMgr::getLongPort() const {
    std::lock_guard lock(mutex_);
    return port_;
}

}  // namespace parlo::manager
