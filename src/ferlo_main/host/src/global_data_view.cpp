#include "ferlo_host/global_data_view.h"

#include "ferlo_host/main_object.h"
#include "interface/istr.h"
#include "interface/statebank_wrapper.h"

namespace ferlo {

bool global_data_bound(const main_object& main) {
    const qel::kx::statebank_wrapper* wrapper = main.get_statebank_wrapper();
    return wrapper && wrapper->user_mgr;
}

std::optional<int32_t> my_presence(const main_object& main) {
    const qel::kx::statebank_wrapper* wrapper = main.get_statebank_wrapper();
    if (!wrapper || !wrapper->user_status_mgr) return std::nullopt;
    return wrapper->user_status_mgr->get_my_status();
}

int32_t net_detect_seconds(const main_object& main) {
    constexpr int32_t shortest = 5;
    const qel::kx::statebank_wrapper* wrapper = main.get_statebank_wrapper();
    if (!wrapper || !wrapper->common_data_mgr) return shortest;
    const int32_t configured = wrapper->common_data_mgr->get_nic_net_detect_sec();
    return configured > shortest ? configured : shortest;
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

std::wstring absolute_face_path(main_object& main, std::wstring path) {
    if (path.empty() || path.front() == L'/') return path;
    const wchar_t* folder = main.get_path(qel::kx::path_data);
    return folder ? folder + path : path;
}

std::wstring web_config_value(const main_object& main, const wchar_t* key) {
    const qel::kx::statebank_wrapper* wrapper = main.get_statebank_wrapper();
    if (!wrapper || !wrapper->web_srv_ini_op) return L"";
    qel::kx::str_impl value;
    if (!wrapper->web_srv_ini_op->get_url(key, L"", &value)) return L"";
    return value.c_str();
}

}  // namespace ferlo
