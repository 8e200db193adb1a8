#pragma once

// What the SDK target's readers share: the session key the harness signs in with, and the body
// of a packet encrypted as the server would, so that inputs reach what lies behind the cipher.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sdk_fuzz {

// Any 16 bytes do.
inline const std::string session_key = "0123456789abcdef";

// The bytes of `packet` from `body_at` on replaced by what `encrypt` makes of them.
template <class Encrypt>
void encrypt_body(std::vector<unsigned char>& packet, size_t body_at, Encrypt encrypt) {
    if (body_at >= packet.size()) return;
    std::vector<unsigned char> encrypted;
    if (!encrypt(encrypted, packet.data() + body_at, uint32_t(packet.size() - body_at))) __builtin_trap();
    packet.resize(body_at);
    packet.insert(packet.end(), encrypted.begin(), encrypted.end());
}

}  // namespace sdk_fuzz
