#pragma once

#include <memory>

#include "parlo_base/stand_in_class.h"

namespace parlo::service::im {

// The long connection's heartbeat and login services.
PARLO_STAND_IN_CLASS(NetKeepAlive);
PARLO_STAND_IN_CLASS(LoginService);

}  // namespace parlo::service::im

namespace parlo::manager {

// The request centre; it keeps the long-lived heartbeat and login service objects.
class ServiceCenterMgr {
public:
    virtual ~ServiceCenterMgr() = default;

    // Makes a new heartbeat and login service in place of any earlier ones.
    void init();

private:
    std::shared_ptr<service::im::NetKeepAlive> keepAlive_;
    std::shared_ptr<service::im::LoginService> loginService_;
};

extern ServiceCenterMgr serviceCenterMgr;

}  // namespace parlo::manager
