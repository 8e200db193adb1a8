#pragma once

#include <cstddef>
#include <cstdint>

namespace sipua {

// CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320, initial value and final complement
// 0xFFFFFFFF): protects the datagrams of the media stream and the reliable line.
uint32_t crc32_compute(const void* data, size_t length);

// MD5 of RFC 1321, for the digest authentication.
struct md5_context {
    uint32_t state[4];
    uint32_t bits[2];  // message length in bits, modulo 2^64, low word first
    uint8_t block[64];
};
void md5_init(md5_context& context);
void md5_update(md5_context& context, const void* data, size_t length);
void md5_final(md5_context& context, uint8_t digest[16]);

// 32 lower-case hex digits of a digest and a zero byte; returns `text`.
char* md5_hex(const uint8_t digest[16], char text[33]);

}  // namespace sipua
