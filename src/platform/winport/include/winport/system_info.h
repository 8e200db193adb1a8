#pragma once

#include <cstdint>
#include <string>

namespace winport {

// Facts about the running system, in UTF-8.

struct OsVersion {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
};

// The kernel release numbers (uname), for example 6.1.0 from "6.1.0-18-amd64"; missing parts are 0.
OsVersion os_version();

// PRETTY_NAME of /etc/os-release (else NAME, else "Linux"), for example "Debian GNU/Linux 12 (bookworm)".
std::string distribution_name();

// The host name; empty when it cannot be read.
std::string host_name();

// True when the process may open windows: a display, a Wayland display or an explicit Qt
// platform is set (DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM not empty).
bool display_available();

// The primary display's size in pixels. The UI toolkit sets it once it knows the screen; until
// then (and in headless runs) it is 1920 by 1080.
struct ScreenSize {
    std::int32_t width = 1920;
    std::int32_t height = 1080;
};
ScreenSize primary_screen_size();
void set_primary_screen_size(ScreenSize size);

}  // namespace winport
