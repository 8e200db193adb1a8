#include "popkit/plugin_services.h"

#include <uilib/event_center.h>

namespace qel::popkit {

plugin_services& services() {
    static plugin_services current;
    return current;
}

glb::ienterprise_mgr* directory_manager() {
    kx::statebank_wrapper* data = services().global_data;
    return data && data->enterprise_mgr ? data->enterprise_mgr.get() : nullptr;
}

UiLib::EventCenter& module_event_center() {
    static UiLib::EventCenter centre;
    return centre;
}

}  // namespace qel::popkit
