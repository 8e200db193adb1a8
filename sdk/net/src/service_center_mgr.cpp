#include "parlo_net/service_center_mgr.h"

#include "parlo_base/static_order.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"

namespace parlo::manager {

ServiceCenterMgr serviceCenterMgr PARLO_STATIC_OBJECT(serviceCenterMgr);

void ServiceCenterMgr::init() {
    PARLO_FUNCTION_TRACER();
    keepAlive_ = std::make_shared<service::im::NetKeepAlive>();
    loginService_ = std::make_shared<service::im::LoginService>();
}

}  // namespace parlo::manager
