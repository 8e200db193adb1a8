#pragma once

#include <cstdint>
#include <netinet/in.h>

namespace qelconf {

// Clears out, then fills it with AF_INET, the port (network order) and the host's IPv4 address: a
// dotted address as it is, else a name look-up that must give an IPv4 address. 1 on success, 0
// otherwise (out stays cleared).
int resolve_ipv4(const char* host, std::uint16_t port, sockaddr_in* out);

}  // namespace qelconf
