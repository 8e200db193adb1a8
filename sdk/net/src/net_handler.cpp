#include "parlo_net/net_handler.h"

#include "parlo_base/config_mgr.h"
#include "parlo_base/static_order.h"
#include "parlo_core/log.h"

namespace parlo::network {

NetHandler netHandler PARLO_STATIC_OBJECT(netHandler);

bool NetHandler::startProcess() {
    if (manager::configMgr.isShutdown()) {
        PARLO_LOGE << "startProcess failed!!! parlo is shutdown...";
        return false;
    }
    running_ = true;
    return true;
}

void NetHandler::stopProcess() {
    running_ = false;
}

}  // namespace parlo::network
