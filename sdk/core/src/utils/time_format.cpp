#include <ctime>

#include "parlo_core/utils.h"

namespace parlo::common {

std::string Utils::formatTime(std::int64_t time, const std::string& format) {
    while (time > 9999999999LL) time /= 10;
    const std::time_t seconds = static_cast<std::time_t>(time);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return {};
    const char* pattern = format.empty() ? "%F %T" : format.c_str();
    // strftime gives 0 both for "did not fit" and for an empty result; stop growing at a bound
    // far beyond any real format.
    std::string text(256, '\0');
    for (; text.size() <= 64 * 1024; text.resize(text.size() * 4)) {
        if (std::size_t length = std::strftime(text.data(), text.size(), pattern, &local)) {
            text.resize(length);
            return text;
        }
    }
    return {};
}

}  // namespace parlo::common
