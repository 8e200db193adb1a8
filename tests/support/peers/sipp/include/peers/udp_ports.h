#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace peers {

// The UDP ports the sockets of `process` ("self" or a pid of ours) are bound to, in order.
std::vector<uint16_t> udp_ports_of(const std::string& process);

}  // namespace peers
