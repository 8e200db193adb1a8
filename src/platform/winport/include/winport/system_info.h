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

}  // namespace winport
