/*
 * Turns a numeric address or host name into an IPv4 socket address, returning 1 on success; the
 * lookup for names can block.
 */
#include "meeting_engine/resolve_ipv4.h"

#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>

namespace qelconf {

int resolve_ipv4(const char* host, std::uint16_t port, sockaddr_in* out) {
    if (out == nullptr) return 0;
    // Cleared first, so a failed call leaves zeros.
    std::memset(out, 0, sizeof *out);
    if (host == nullptr || *host == '\0') return 0;
    in_addr address{};
    if (inet_pton(AF_INET, host, &address) != 1) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) return 0;
        // The address is copied out before the list is freed, and only the first result is used.
        address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
        freeaddrinfo(found);
    }
    out->sin_family = AF_INET;
    out->sin_port = htons(port);
    out->sin_addr = address;
    return 1;
}

}  // namespace qelconf
