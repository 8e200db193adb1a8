#pragma once

#include <string>

namespace qel::kx {
class imain;
}

namespace qel::curl {

// The component's [http] settings, read once when the host registers it.
struct transfer_settings {
    std::string ca_bundle;  // empty: libcurl's default store
    bool verbose = false;   // libcurl's trace prints URLs with queries and cookies
    long connect_timeout = 10;
    long transfer_timeout_ms = 0;  // the whole transfer's limit; 0: none
    // A transfer moving fewer than `low_speed_limit` bytes a second for `low_speed_time` seconds
    // ends with code 28: a server that stalls never holds a caller (or the quit) for ever.
    long low_speed_limit = 1;
    long low_speed_time = 30;
};

transfer_settings read_transfer_settings(qel::kx::imain* main);

// What every transfer made from now on uses; published whole, so a transfer never sees half.
void publish_transfer_settings(const transfer_settings& settings);
transfer_settings current_transfer_settings();

}  // namespace qel::curl
