#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qel::pub {

// The long-connection server the SDK is to use.
struct ImServer {
    std::wstring host;
    std::int32_t port = 0;
};

// Splits a service URL "host:port" at its first ":"; the port is the decimal digits right after
// it (0 when none follow, used as is). Nothing for a text without ":".
std::optional<ImServer> ParseImServer(const std::wstring& text);

}  // namespace qel::pub
