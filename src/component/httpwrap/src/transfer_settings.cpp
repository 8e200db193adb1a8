/*
 * Reads the transfer settings from the http configuration section, raises values that are too low,
 * and shares one published copy between threads. read_transfer_settings() builds the value,
 * publish_transfer_settings() stores it, and current_transfer_settings() hands out a copy, so
 * publishing again does not alter settings a transfer has already taken. Until the first publish,
 * readers get the defaults.
 */
#include "transfer_settings.h"

#include <algorithm>
#include <mutex>

#include "framework/text.h"
#include "interface/imain.h"

namespace qel::curl {
namespace {

// Both functions that reach published() must hold this while they use the reference.
std::mutex settings_lock;

transfer_settings& published() {
    static transfer_settings settings;
    return settings;
}

// 64 bits wide, so that 16384 * kMiB gives 17179869184 and does not overflow an int.
constexpr int64_t kMiB = 1024 * 1024;

// An [http] number at least `floor`; one that does not fit a long keeps the default.
long read_at_least(qel::kx::imain* main, const std::wstring& key, long fallback, long floor) {
    return std::max<long>(floor, main->get_ui_config_int(L"http", key.c_str(), static_cast<int32_t>(fallback)));
}

}  // namespace

// The rows must keep the order of download_kind, since a kind's number is used as the index.
std::array<download_limits, download_kind_count> default_download_limits() {
    return {{
        {2048, 15, 120, 32 * kMiB},          // picture
        {2048, 15, 120, 16 * kMiB},          // voice
        {4096, 30, 3600, 2048 * kMiB},       // video
        {1024, 15, 60, 8 * kMiB},            // avatar
        {4096, 60, 7200, 4096 * kMiB},       // patch
        {4096, 60, 86400, 16384 * kMiB},     // file
    }};
}

// The name also forms the configuration keys, such as picture_min_speed, so changing one here
// makes existing entries go unread.
const wchar_t* download_kind_name(download_kind kind) {
    static const wchar_t* const names[download_kind_count] = {L"picture", L"voice", L"video",
                                                             L"avatar",  L"patch", L"file"};
    return names[static_cast<size_t>(kind)];
}

transfer_settings read_transfer_settings(qel::kx::imain* main) {
    transfer_settings settings;
    // Without a main object the defaults are returned unchanged.
    if (!main) return settings;
    settings.ca_bundle =
        qel::kx::utility::wide_to_utf8(main->get_ui_config_string(L"http", L"ca_bundle", L""));
    std::replace(settings.ca_bundle.begin(), settings.ca_bundle.end(), '\\', '/');
    settings.verbose = main->get_ui_config_int(L"http", L"verbose", 0) != 0;
    settings.connect_timeout = main->get_ui_config_int(L"http", L"connect_timeout", 10);
    // A negative number becomes 0, which libcurl takes as no time limit.
    settings.transfer_timeout_ms = std::max(0, main->get_ui_config_int(L"http", L"transfer_timeout_ms", 0));
    // At least 1 here and in the next setting, because a 0 in either would switch off libcurl's
    // check for slow transfers.
    settings.low_speed_limit = std::max(1, main->get_ui_config_int(L"http", L"low_speed_limit", 1));
    settings.low_speed_time = std::max(1, main->get_ui_config_int(L"http", L"low_speed_time", 30));
    for (size_t at = 0; at < download_kind_count; ++at) {
        const std::wstring name = download_kind_name(static_cast<download_kind>(at));
        // The value already in place serves as the fallback, so a missing key keeps it. A
        // video_max_size_mb of 100 gives 104857600 bytes, and 0 is raised to 1, giving 1048576.
        download_limits& limits = settings.downloads[at];
        // A floor of nothing, a window or a time of none would let a trickle hold the caller again.
        limits.min_speed = read_at_least(main, name + L"_min_speed", limits.min_speed, 1);
        limits.min_speed_time = read_at_least(main, name + L"_min_speed_time", limits.min_speed_time, 1);
        limits.max_time = read_at_least(main, name + L"_max_time", limits.max_time, 1);
        // Sizes past 2 GiB are written in MiB so they fit the configuration's numbers.
        limits.max_size = read_at_least(main, name + L"_max_size_mb", static_cast<long>(limits.max_size / kMiB), 1) * kMiB;
    }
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
