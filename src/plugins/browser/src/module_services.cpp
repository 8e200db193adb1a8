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

int32_t own_user_id() {
    const kx::statebank_wrapper* global_data = services().global_data;
    return global_data ? global_data->user_mgr.get_user_number() : 0;
}

std::wstring login_token() {
    const kx::statebank_wrapper* global_data = services().global_data;
    return global_data ? global_data->user_mgr.get_token() : std::wstring();
}

UiLib::EventCenter& module_event_center() {
    static UiLib::EventCenter centre;
    return centre;
}

}  // namespace qel::browser
