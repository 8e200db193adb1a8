#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "httpwrap/download_kind.h"

namespace qel::kx {
class imain;
}

namespace qel::curl {

// The bounds of one kind of download. A download moving fewer than `min_speed` bytes a second for
// `min_speed_time` seconds, or running longer than `max_time` seconds, ends with code 28; one
// larger than `max_size` bytes ends with code 63.
struct download_limits {
    long min_speed = 0;
    long min_speed_time = 0;
    long max_time = 0;
    int64_t max_size = 0;
};

// The defaults of docs/httpwrap.md, by kind (picture, voice, video, avatar, patch, file).
std::array<download_limits, download_kind_count> default_download_limits();
// The [http] key prefix of a kind: "picture", "voice", "video", "avatar", "patch", "file".
const wchar_t* download_kind_name(download_kind kind);

// The component's [http] settings, read once when the host registers it.
struct transfer_settings {
    std::string ca_bundle;  // empty: libcurl's default store
    bool verbose = false;   // libcurl's trace prints URLs with queries and cookies
    long connect_timeout = 10;
    long transfer_timeout_ms = 0;  // the whole transfer's limit for requests; 0: none
    // A request moving fewer than `low_speed_limit` bytes a second for `low_speed_time` seconds
    // ends with code 28: a server that stalls never holds a caller (or the quit) for ever.
    // Downloads have the bounds of their kind instead.
    long low_speed_limit = 1;
    long low_speed_time = 30;
    std::array<download_limits, download_kind_count> downloads = default_download_limits();

    const download_limits& limits_of(download_kind kind) const { return downloads[static_cast<size_t>(kind)]; }
};

transfer_settings read_transfer_settings(qel::kx::imain* main);

// What every transfer made from now on uses; published whole, so a transfer never sees half.
void publish_transfer_settings(const transfer_settings& settings);
transfer_settings current_transfer_settings();

}  // namespace qel::curl
