#include "winport/system_info.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <sys/utsname.h>
#include <unistd.h>

#include "file_io.h"
#include "text.h"

namespace winport {
namespace {

// Width in the high half, height in the low half, so a reader never sees half an update.
std::atomic<std::uint64_t> screen_size{(std::uint64_t{1920} << 32) | 1080};

// The value of KEY=value or KEY="value" in an os-release file.
std::string os_release_value(std::string_view content, std::string_view key) {
    for (const std::string_view line : detail::split_lines(content)) {
        if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != '=') continue;
        std::string_view value = line.substr(key.size() + 1);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        return std::string(value);
    }
    return {};
}

}  // namespace

OsVersion os_version() {
    OsVersion version;
    utsname names{};
    if (uname(&names) != 0) return version;
    std::uint32_t* parts[] = {&version.major, &version.minor, &version.build};
    const char* cursor = names.release;
    for (std::uint32_t* part : parts) {
        char* end = nullptr;
        const unsigned long number = std::strtoul(cursor, &end, 10);
        if (end == cursor) break;
        *part = static_cast<std::uint32_t>(number);
        if (*end != '.') break;
        cursor = end + 1;
    }
    return version;
}

std::string distribution_name() {
    for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
        const auto content = detail::read_file(file);
        if (!content) continue;
        for (const char* key : {"PRETTY_NAME", "NAME"}) {
            std::string value = os_release_value(*content, key);
            if (!value.empty()) return value;
        }
    }
    return "Linux";
}

std::string host_name() {
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

bool display_available() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

ScreenSize primary_screen_size() {
    const std::uint64_t packed = screen_size.load();
    return {static_cast<std::int32_t>(packed >> 32), static_cast<std::int32_t>(packed & 0xffffffffu)};
}

void set_primary_screen_size(ScreenSize size) {
    screen_size.store((std::uint64_t{static_cast<std::uint32_t>(size.width)} << 32) |
                      static_cast<std::uint32_t>(size.height));
}

}  // namespace winport
