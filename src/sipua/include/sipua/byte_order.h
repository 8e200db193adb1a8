#pragma once

#include <cstdint>

namespace sipua {

// Network (big-endian) order of the wire formats.
inline uint16_t read_be16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] << 8 | at[1]);
}
inline uint32_t read_be32(const uint8_t* at) {
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
}
inline uint64_t read_be64(const uint8_t* at) {
    return uint64_t(read_be32(at)) << 32 | read_be32(at + 4);
}
inline void write_be16(uint8_t* at, uint16_t value) {
    at[0] = uint8_t(value >> 8);
    at[1] = uint8_t(value);
}
inline void write_be32(uint8_t* at, uint32_t value) {
    write_be16(at, uint16_t(value >> 16));
    write_be16(at + 2, uint16_t(value));
}
inline void write_be64(uint8_t* at, uint64_t value) {
    write_be32(at, uint32_t(value >> 32));
    write_be32(at + 4, uint32_t(value));
}

}  // namespace sipua
