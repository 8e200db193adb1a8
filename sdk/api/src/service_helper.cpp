// The request and connection control facade.

#include "parlo/service/service_helper.h"

#include <exception>

#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_net/net_connector.h"
#include "parlo_services/service_center_mgr.h"

namespace parlo::service {

ServiceHelper& ServiceHelper::operator=(const ServiceHelper&) = default;
ServiceHelper& ServiceHelper::operator=(ServiceHelper&&) = default;

void ServiceHelper::CancelAllService() {
    PARLO_FUNCTION_TRACER();
    manager::serviceCenterMgr.cancelAllTask();
}

void ServiceHelper::CancelService(std::uint32_t reqid) {
    PARLO_LOGI << " reqid=" << reqid << ",";
    manager::serviceCenterMgr.cancelTask(reqid);
}

void ServiceHelper::DisconnectLong() {
    PARLO_FUNCTION_TRACER();
    try {
        network::netConnector.close();
    } catch (const std::exception& e) {
        PARLO_LOGE << "DisconnectLong exception. " << e.what();
    }
}

}  // namespace parlo::service
