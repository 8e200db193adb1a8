#include "svcbridge/enterprise_support.h"

#include <atomic>

#include "interface/event_param.h"
#include "interface/statebank_wrapper.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/parlo_config_impl.h"
#include "svcbridge/parlo_ent_impl.h"

namespace qel::pub {
namespace {

std::atomic<IImEnt*> routedEnt{nullptr};
std::atomic<IConfig*> routedConfig{nullptr};

}  // namespace

DirectoryLock::DirectoryLock() : directory_(enterpriseDirectory()) {
    if (directory_) directory_->lock();
}

DirectoryLock::~DirectoryLock() {
    if (directory_) directory_->unlock();
}

glb::ienterprise_info* DirectoryLock::enterprise(std::uint32_t enterId) const {
    return directory_ ? directory_->get_ent(enterId, false) : nullptr;
}

IImEnt& enterpriseFetches() {
    IImEnt* routed = routedEnt;
    return routed ? *routed : static_cast<IImEnt&>(entFacade());
}

IConfig& configFetches() {
    IConfig* routed = routedConfig;
    return routed ? *routed : static_cast<IConfig&>(configFacade());
}

void routeEnterpriseFetches(IImEnt* ent, IConfig* config) {
    routedEnt = ent;
    routedConfig = config;
}

void postEnterpriseEvent(std::int32_t type, std::int32_t id, intptr_t wparam, intptr_t lparam,
                         kx::interface_base* obj1, std::shared_ptr<void> record) {
    if (!bridgeState().host) {
        if (obj1) obj1->release();
        return;
    }
    kx::event_param param;
    param.obj1 = obj1;
    param.shared1 = std::move(record);
    notify_event(type, id, wparam, lparam, &param);
}

}  // namespace qel::pub
