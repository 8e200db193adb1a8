#include "ferlo_host/global_data_view.h"

#include "ferlo_host/main_object.h"
#include "interface/log_interface.h"

void main_object::create_statebank_wrapper() {
    QEL_LOG_INFO(L"main_object::create_statebank_wrapper(): no global-data binding in this build");
}

void main_object::destroy_statebank_wrapper() {}

bool global_data_bound(const main_object& main) { return main.get_statebank_wrapper() != nullptr; }

std::optional<int32_t> my_presence(const main_object&) { return std::nullopt; }

int32_t net_detect_seconds(const main_object&) { return 5; }

signed_in_user read_signed_in_user(const main_object&) { return {}; }

std::wstring web_config_value(const main_object&, const wchar_t*) { return L""; }
