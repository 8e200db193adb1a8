#include "browser/module_services.h"

namespace qel::browser {

module_services& services() {
    static module_services filled;
    return filled;
}

glb::icommon_data_mgr* common_data() {
    const kx::statebank_wrapper* global_data = services().global_data;
    return global_data ? global_data->common_data_mgr.get() : nullptr;
}

UiLib::EventCenter& module_event_center() {
    static UiLib::EventCenter centre;
    return centre;
}

}  // namespace qel::browser
