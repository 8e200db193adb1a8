#pragma once

#include <cstdint>
#include <optional>

namespace peers::loopback {

// The loopback service program's hook for its HTTP side: the port of "--http-port N" or
// "--http-port=N" (0 asks for any free port); nothing when the option is absent or not a port.
std::optional<uint16_t> http_port_option(int argc, const char* const* argv);

}  // namespace peers::loopback
