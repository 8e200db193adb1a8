#include "browser/module_services.h"

namespace qel::browser {

glb::icommon_data_mgr* common_data() {
    const kx::statebank_wrapper* global_data = services().global_data;
    return global_data ? global_data->common_data_mgr.get() : nullptr;
}

std::wstring login_token() {
    const kx::statebank_wrapper* global_data = services().global_data;
    return global_data ? global_data->user_mgr.get_token() : std::wstring();
}

}  // namespace qel::browser
