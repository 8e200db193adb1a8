#include "sipua/checksums.h"

#include <algorithm>
#include <array>
#include <cstring>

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

constexpr uint32_t md5_sines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr int md5_shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

uint32_t rotate_left(uint32_t v, int n) {
    return (v << n) | (v >> (32 - n));
}

void md5_block(uint32_t state[4], const uint8_t block[64]) {
    uint32_t words[16];
    for (int i = 0; i < 16; ++i) {
        words[i] = uint32_t(block[i * 4]) | uint32_t(block[i * 4 + 1]) << 8 |
                   uint32_t(block[i * 4 + 2]) << 16 | uint32_t(block[i * 4 + 3]) << 24;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int step = 0; step < 64; ++step) {
        const int round = step / 16;
        uint32_t f;
        int word;
        switch (round) {
            case 0:
                f = (b & c) | (~b & d);
                word = step;
                break;
            case 1:
                f = (d & b) | (~d & c);
                word = (5 * step + 1) % 16;
                break;
            case 2:
                f = b ^ c ^ d;
                word = (3 * step + 5) % 16;
                break;
            default:
                f = c ^ (b | ~d);
                word = (7 * step) % 16;
                break;
        }
        const uint32_t next =
            b + rotate_left(a + f + md5_sines[step] + words[word], md5_shifts[round][step % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

}  // namespace

uint32_t crc32_compute(const void* data, size_t length) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) crc = (crc >> 8) ^ crc_table[(crc ^ bytes[i]) & 0xFF];
    return ~crc;
}

void md5_init(md5_context& context) {
    context.state[0] = 0x67452301;
    context.state[1] = 0xefcdab89;
    context.state[2] = 0x98badcfe;
    context.state[3] = 0x10325476;
    context.bits[0] = context.bits[1] = 0;
    std::memset(context.block, 0, sizeof context.block);
}

void md5_update(md5_context& context, const void* data, size_t length) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t used = (context.bits[0] >> 3) & 63;
    const uint64_t bits = (uint64_t(context.bits[1]) << 32 | context.bits[0]) + uint64_t(length) * 8;
    context.bits[0] = uint32_t(bits);
    context.bits[1] = uint32_t(bits >> 32);
    while (length > 0) {
        const size_t take = std::min(length, 64 - used);
        std::memcpy(context.block + used, bytes, take);
        used += take;
        bytes += take;
        length -= take;
        if (used == 64) {
            md5_block(context.state, context.block);
            used = 0;
        }
    }
}

void md5_final(md5_context& context, uint8_t digest[16]) {
    uint8_t length_bytes[8];
    for (int i = 0; i < 4; ++i) {
        length_bytes[i] = uint8_t(context.bits[0] >> (8 * i));
        length_bytes[4 + i] = uint8_t(context.bits[1] >> (8 * i));
    }
    const size_t used = (context.bits[0] >> 3) & 63;
    static constexpr uint8_t padding[64] = {0x80};
    md5_update(context, padding, used < 56 ? 56 - used : 120 - used);
    md5_update(context, length_bytes, 8);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) digest[i * 4 + j] = uint8_t(context.state[i] >> (8 * j));
    }
}

char* md5_hex(const uint8_t digest[16], char text[33]) {
    static constexpr char digits[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        text[i * 2] = digits[digest[i] >> 4];
        text[i * 2 + 1] = digits[digest[i] & 15];
    }
    text[32] = 0;
    return text;
}

}  // namespace sipua
