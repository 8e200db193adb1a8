#include "sipua/checksums.h"

#include <array>

namespace sipua {
namespace {

constexpr std::array<uint32_t, 256> make_crc_table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t v = i;
        for (int round = 0; round < 8; ++round) v = (v >> 1) ^ ((v & 1) ? 0xEDB88320u : 0u);
        table[i] = v;
    }
    return table;
}

// Built by the compiler, so concurrent first users need no lock.
constexpr std::array<uint32_t, 256> crc_table = make_crc_table();

}  // namespace

uint32_t crc32_compute(const void* data, size_t length) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) crc = (crc >> 8) ^ crc_table[(crc ^ bytes[i]) & 0xFF];
    return ~crc;
}

}  // namespace sipua
