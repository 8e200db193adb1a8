/*
 * Reports whether some interface other than loopback is up, running and has an IPv4 address or an
 * IPv6 one that is not link-local; it sends no traffic.
 */
#include "winport/network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace winport {
namespace {

bool is_usable_address(const sockaddr* address) {
    // getifaddrs gives a null address for an interface that has none.
    if (!address) return false;
    if (address->sa_family == AF_INET) return true;
    if (address->sa_family != AF_INET6) return false;
    const auto* ipv6 = reinterpret_cast<const sockaddr_in6*>(address);
    return !IN6_IS_ADDR_LINKLOCAL(&ipv6->sin6_addr);
}

}  // namespace

std::optional<bool> is_network_alive() {
    ifaddrs* interfaces = nullptr;
    // Nothing means the state is unknown, as distinct from false for no usable interface.
    if (getifaddrs(&interfaces) != 0) return std::nullopt;
    bool alive = false;
    for (const ifaddrs* entry = interfaces; entry && !alive; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        alive = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK) &&
                is_usable_address(entry->ifa_addr);
    }
    freeifaddrs(interfaces);
    return alive;
}

}  // namespace winport
