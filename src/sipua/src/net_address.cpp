#include "sipua/net_address.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <unistd.h>

namespace sipua {

uint16_t sock_address::port() const {
    if (family() == AF_INET) return ntohs(v4.sin_port);
    if (family() == AF_INET6) return ntohs(v6.sin6_port);
    return 0;
}

socklen_t sock_address::length() const {
    if (family() == AF_INET) return sizeof(sockaddr_in);
    if (family() == AF_INET6) return sizeof(sockaddr_in6);
    return 0;
}

namespace {

sock_address with_family(bool ipv6, const in6_addr& v6, uint32_t v4, uint16_t port) {
    sock_address address;
    if (ipv6) {
        address.v6.sin6_family = AF_INET6;
        address.v6.sin6_addr = v6;
        address.v6.sin6_port = htons(port);
    } else {
        address.v4.sin_family = AF_INET;
        address.v4.sin_addr.s_addr = htonl(v4);
        address.v4.sin_port = htons(port);
    }
    return address;
}

}  // namespace

sock_address sock_address::loopback(bool ipv6, uint16_t port) {
    return with_family(ipv6, in6addr_loopback, INADDR_LOOPBACK, port);
}

sock_address sock_address::any_address(bool ipv6, uint16_t port) {
    return with_family(ipv6, in6addr_any, INADDR_ANY, port);
}

bool addresses_equal(const sock_address& a, const sock_address& b) {
    if (a.family() != b.family()) return false;
    if (a.family() == AF_INET)
        return a.v4.sin_port == b.v4.sin_port && a.v4.sin_addr.s_addr == b.v4.sin_addr.s_addr;
    if (a.family() == AF_INET6)
        return a.v6.sin6_port == b.v6.sin6_port && std::memcmp(&a.v6.sin6_addr, &b.v6.sin6_addr, 16) == 0;
    return false;
}

int resolve(const char* host, uint16_t port, sock_address& out) {
    out = sock_address();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    addrinfo* results = nullptr;
    const int error = getaddrinfo(host, nullptr, &hints, &results);
    if (error != 0) return error;
    const addrinfo* chosen = nullptr;
    for (const addrinfo* at = results; at; at = at->ai_next) {
        if (at->ai_family == AF_INET && at->ai_addrlen == sizeof(sockaddr_in)) {
            chosen = at;
            break;
        }
        if (at->ai_family == AF_INET6 && at->ai_addrlen == sizeof(sockaddr_in6)) chosen = at;
    }
    if (chosen) {
        std::memcpy(&out.any, chosen->ai_addr, chosen->ai_addrlen);
        if (chosen->ai_family == AF_INET)
            out.v4.sin_port = htons(port);
        else
            out.v6.sin6_port = htons(port);
    }
    freeaddrinfo(results);
    return chosen ? 0 : -1;
}

int local_addresses(sock_address out[2], int family) {
    char name[100] = {};
    if (gethostname(name, sizeof name - 1) != 0) return 0;
    addrinfo hints{};
    hints.ai_family = family == 0 ? AF_UNSPEC : family;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    addrinfo* results = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &results) != 0) return 0;
    int count = 0;
    for (const addrinfo* at = results; at && count < 2; at = at->ai_next) {
        sock_address& address = out[count];
        address = sock_address();
        if (at->ai_family == AF_INET && at->ai_addrlen == sizeof(sockaddr_in)) {
            address.v4.sin_family = AF_INET;
            address.v4.sin_addr = reinterpret_cast<const sockaddr_in*>(at->ai_addr)->sin_addr;
            ++count;
        } else if (at->ai_family == AF_INET6 && at->ai_addrlen == sizeof(sockaddr_in6)) {
            address.v6.sin6_family = AF_INET6;
            address.v6.sin6_addr = reinterpret_cast<const sockaddr_in6*>(at->ai_addr)->sin6_addr;
            ++count;
        }
    }
    freeaddrinfo(results);
    return count;
}

bool ipv4_from_text(const char* text, uint8_t out[4]) {
    if (!text) return false;
    uint8_t parts[4];
    for (int part = 0; part < 4; ++part) {
        if (part > 0 && *text++ != '.') return false;
        if (*text < '0' || *text > '9') return false;
        unsigned value = 0;
        while (*text >= '0' && *text <= '9') {
            value = value * 10 + unsigned(*text++ - '0');
            if (value > 255) return false;
        }
        parts[part] = uint8_t(value);
    }
    if (*text != 0) return false;
    std::memcpy(out, parts, 4);
    return true;
}

bool ipv6_from_text(const char* text, uint8_t out[16]) {
    return text && inet_pton(AF_INET6, text, out) == 1;
}

bool ipv4_to_text(const uint8_t address[4], char* text, size_t size) {
    if (!text) return false;
    const int written = snprintf(text, size, "%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
    return written > 0 && size_t(written) < size;
}

bool ipv6_to_text(const uint8_t address[16], char* text, size_t size) {
    char work[INET6_ADDRSTRLEN];
    if (!text || !inet_ntop(AF_INET6, address, work, sizeof work)) return false;
    const size_t length = std::strlen(work);
    if (length >= size) return false;
    std::memcpy(text, work, length + 1);
    return true;
}

}  // namespace sipua
