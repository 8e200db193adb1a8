#pragma once

#include <cstddef>
#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>

namespace sipua {

// A socket address in 28 bytes: an IPv4 address uses the first 16, an IPv6 one all of them.
// Family 0 means no address.
struct sock_address {
    union {
        sockaddr any;
        sockaddr_in v4;
        sockaddr_in6 v6;
    };

    sock_address() : v6{} {}
    int family() const { return any.sa_family; }
    // Host order; 0 without an address.
    uint16_t port() const;
    // The length the socket calls take for this family (0 without an address).
    socklen_t length() const;
    static sock_address loopback(bool ipv6, uint16_t port);
    static sock_address any_address(bool ipv6, uint16_t port);
};
static_assert(sizeof(sock_address) == 28, "addresses travel in 28-byte records");

// Same family and, for IPv4 and IPv6, the same port and address bytes; other families: false.
bool addresses_equal(const sock_address& a, const sock_address& b);

// Resolves a host name or address for UDP: the first IPv4 result wins, else the last IPv6 one.
// 0 on success; the resolver's error code; -1 when it gave neither (the family is then 0).
int resolve(const char* host, uint16_t port, sock_address& out);

// The first two addresses of this host of `family` (0: any) with only family and address bytes
// set; returns how many were found.
int local_addresses(sock_address out[2], int family);

// Text forms. The parsers fill 4 or 16 network-order bytes and fail on anything but the exact
// form: four decimal parts of 0-255; RFC 4291 groups with one "::" and an optional dotted tail.
bool ipv4_from_text(const char* text, uint8_t out[4]);
bool ipv6_from_text(const char* text, uint8_t out[16]);
// "%d.%d.%d.%d"; lower-case groups with the longest zero run (two groups or more) as "::" and the
// mapped and compatible forms with a dotted tail. False when the text does not fit `size`.
bool ipv4_to_text(const uint8_t address[4], char* text, size_t size);
bool ipv6_to_text(const uint8_t address[16], char* text, size_t size);

}  // namespace sipua
