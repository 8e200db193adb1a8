#include "transfer_settings.h"

#include <algorithm>
#include <mutex>

#include "framework/text.h"
#include "interface/imain.h"

namespace qel::curl {
namespace {

std::mutex settings_lock;

transfer_settings& published() {
    static transfer_settings settings;
    return settings;
}

}  // namespace

transfer_settings read_transfer_settings(qel::kx::imain* main) {
    transfer_settings settings;
    if (!main) return settings;
    settings.ca_bundle =
        qel::kx::utility::wide_to_utf8(main->get_ui_config_string(L"http", L"ca_bundle", L""));
    std::replace(settings.ca_bundle.begin(), settings.ca_bundle.end(), '\\', '/');
    settings.verbose = main->get_ui_config_int(L"http", L"verbose", 0) != 0;
    settings.connect_timeout = main->get_ui_config_int(L"http", L"connect_timeout", 10);
    settings.transfer_timeout_ms = std::max(0, main->get_ui_config_int(L"http", L"transfer_timeout_ms", 0));
    settings.low_speed_limit = std::max(1, main->get_ui_config_int(L"http", L"low_speed_limit", 1));
    settings.low_speed_time = std::max(1, main->get_ui_config_int(L"http", L"low_speed_time", 30));
    return settings;
}

void publish_transfer_settings(const transfer_settings& settings) {
    std::lock_guard guard(settings_lock);
    published() = settings;
}

transfer_settings current_transfer_settings() {
    std::lock_guard guard(settings_lock);
    return published();
}

}  // namespace qel::curl
