#pragma once

#include <optional>

namespace winport {

// Whether the machine has a working network (IsNetworkAlive): true when an interface other than
// loopback is up, has a carrier and carries an IPv4 address or an IPv6 address that is not
// link-local. Nothing when the interfaces cannot be listed (the caller logs the failure).
std::optional<bool> is_network_alive();

}  // namespace winport
