#pragma once

// What the SDK target's readers share: the session key the harness signs in with, and the body
// of a packet made as the server would (made, deflated), so that inputs reach what lies
// behind the cipher and the compression.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sdk_fuzz {

// Any 16 bytes do.
inline const std::string session_key = "0123456789abcdef";

// The bytes of `packet` from `body_at` on replaced by what `transform` makes of them.
template <class Transform>
void replace_body(std::vector<unsigned char>& packet, size_t body_at, Transform transform) {
    if (body_at >= packet.size()) return;
    std::vector<unsigned char> made;
    if (!transform(made, packet.data() + body_at, uint32_t(packet.size() - body_at))) __builtin_trap();
    packet.resize(body_at);
    packet.insert(packet.end(), made.begin(), made.end());
}

}  // namespace sdk_fuzz
