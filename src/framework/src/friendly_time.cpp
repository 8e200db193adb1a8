#include "framework/friendly_time.h"

#include <ctime>

#include "framework/text.h"
#include "winport/clock.h"

namespace qel::kx::utility {
namespace {

std::tm local_time(int64_t seconds) {
    const std::time_t value = static_cast<std::time_t>(seconds);
    std::tm out{};
    localtime_r(&value, &out);
    return out;
}

}  // namespace

std::wstring format_friendly_time(int64_t time, const language_lookup& language) {
    const auto now_seconds =
        std::chrono::duration_cast<std::chrono::seconds>(winport::clock().wall_now().time_since_epoch())
            .count();
    const std::tm now = local_time(now_seconds);
    const std::tm then = local_time(time);
    const auto common = [&language](const wchar_t* key) {
        return language ? language(L"common", key) : std::wstring();
    };

    if (then.tm_year >= now.tm_year) {
        const int days = now.tm_yday - then.tm_yday;
        if (days == 2) return common(L"before_yesterday");
        if (days == 1) return common(L"yesterday");
        if (days > 2) return *format_wide(L"%d-%d", then.tm_mon + 1, then.tm_mday);
        return *format_wide(L"%02d:%02d", then.tm_hour, then.tm_min);
    }
    // Across new year only 31 and 30 December still count as yesterday and the day before.
    if (now.tm_year == then.tm_year + 1 && now.tm_mon == 0 && then.tm_mon == 11) {
        const int days = then.tm_mday - now.tm_mday;
        if (days == 30) return common(L"yesterday");
        if (days == 29) return common(L"before_yesterday");
    }
    return *format_wide(L"%02d-%d-%d", then.tm_year + 1900 - 2000, then.tm_mon + 1, then.tm_mday);
}

}  // namespace qel::kx::utility
