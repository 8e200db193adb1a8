#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace parlo::network {

// Packets are laid out, ciphered and read in buffers of the thread's own, kept for its next
// packet; one that a large packet made larger than this is given back.
inline constexpr std::size_t keptPacketBytes = 64 * 1024;

inline void trimKept(std::vector<std::uint8_t>& buffer) {
    if (buffer.capacity() > keptPacketBytes) std::vector<std::uint8_t>().swap(buffer);
}

}  // namespace parlo::network
