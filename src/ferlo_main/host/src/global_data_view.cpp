#include "ferlo_host/global_data_view.h"

#include "ferlo_host/main_object.h"
#include "interface/istr.h"
#include "interface/statebank_wrapper.h"

namespace ferlo {

bool global_data_bound(const main_object& main) {
    const qel::kx::statebank_wrapper* wrapper = main.get_statebank_wrapper();
    return wrapper && wrapper->user_mgr;
}

// The global data offers no presence or detection-interval reading yet: the watcher then tells
// only the login window, every 5 seconds.
std::optional<int32_t> my_presence(const main_object&) {
    return std::nullopt;
}

int32_t net_detect_seconds(const main_object&) {
    return 5;
}

signed_in_user read_signed_in_user(const main_object& main) {
    const qel::kx::statebank_wrapper* wrapper = main.get_statebank_wrapper();
    if (!wrapper || !wrapper->user_mgr) return {};
    signed_in_user user;
    user.number = wrapper->user_mgr.get_user_number();
    qel::glb::iuser_mgr* manager = wrapper->user_mgr.get();
    manager->lock();
    qel::kx::interface_lock guard(manager);
    user.first_id = manager->account->c_str();
    return user;
}

std::wstring web_config_value(const main_object& main, const wchar_t* key) {
    const qel::kx::statebank_wrapper* wrapper = main.get_statebank_wrapper();
    if (!wrapper || !wrapper->web_srv_ini_op) return L"";
    qel::kx::str_impl value;
    if (!wrapper->web_srv_ini_op->get_url(key, L"", &value)) return L"";
    return value.c_str();
}

}  // namespace ferlo
