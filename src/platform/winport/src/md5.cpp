/*
 * Computes MD5 digests of data that may arrive in pieces of any size. The calls go md5_init, any
 * number of md5_update, then md5_final; md5_hex turns the digest into text. The context carries
 * the four state words, the message length in bits and the bytes of an unfinished block. md5_block
 * mixes one 64-byte block into the state, and md5_final feeds its padding and length through
 * md5_update as if they were message bytes.
 */
#include "winport/md5.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace winport {
namespace {

// n must be 1 to 31: with 0 the right shift would be by 32, which is undefined for a 32-bit value.
constexpr uint32_t rotate_left(uint32_t v, int n) {
    return (v << n) | (v >> (32 - n));
}

// One step of each round; written out step by step, as RFC 1321 gives them, the compiler keeps
// the four words in registers (twice the speed of a loop over the steps).
#define MD5_STEP(function, a, b, c, d, word, shift, sine) \
    a = b + rotate_left(a + function(b, c, d) + (word) + (sine), shift)
// Takes each bit from y where x has a 1 and from z where it has a 0, without a branch.
#define MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
// The same choice with z as the selector: x where z has a 1, y where it has a 0.
#define MD5_G(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
#define MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))

void md5_block(uint32_t state[4], const uint8_t block[64]) {
    // The message words are little-endian, as the machine's.
    static_assert(std::endian::native == std::endian::little);
    uint32_t w[16];
    // Copying avoids reading the caller's bytes through a uint32_t pointer, which could be
    // misaligned.
    std::memcpy(w, block, sizeof w);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

    // Round one takes the words in order. The register roles shift at each step, so four steps
    // update a, d, c and b once each, and each step uses the results before it; the steps cannot
    // be reordered.
    MD5_STEP(MD5_F, a, b, c, d, w[0], 7, 0xd76aa478);
    MD5_STEP(MD5_F, d, a, b, c, w[1], 12, 0xe8c7b756);
    MD5_STEP(MD5_F, c, d, a, b, w[2], 17, 0x242070db);
    MD5_STEP(MD5_F, b, c, d, a, w[3], 22, 0xc1bdceee);
    MD5_STEP(MD5_F, a, b, c, d, w[4], 7, 0xf57c0faf);
    MD5_STEP(MD5_F, d, a, b, c, w[5], 12, 0x4787c62a);
    MD5_STEP(MD5_F, c, d, a, b, w[6], 17, 0xa8304613);
    MD5_STEP(MD5_F, b, c, d, a, w[7], 22, 0xfd469501);
    MD5_STEP(MD5_F, a, b, c, d, w[8], 7, 0x698098d8);
    MD5_STEP(MD5_F, d, a, b, c, w[9], 12, 0x8b44f7af);
    MD5_STEP(MD5_F, c, d, a, b, w[10], 17, 0xffff5bb1);
    MD5_STEP(MD5_F, b, c, d, a, w[11], 22, 0x895cd7be);
    MD5_STEP(MD5_F, a, b, c, d, w[12], 7, 0x6b901122);
    MD5_STEP(MD5_F, d, a, b, c, w[13], 12, 0xfd987193);
    MD5_STEP(MD5_F, c, d, a, b, w[14], 17, 0xa679438e);
    MD5_STEP(MD5_F, b, c, d, a, w[15], 22, 0x49b40821);

    // Round two advances the word index by 5 modulo 16, starting at 1: 1, 6, 11, 0, 5 and so on.
    MD5_STEP(MD5_G, a, b, c, d, w[1], 5, 0xf61e2562);
    MD5_STEP(MD5_G, d, a, b, c, w[6], 9, 0xc040b340);
    MD5_STEP(MD5_G, c, d, a, b, w[11], 14, 0x265e5a51);
    MD5_STEP(MD5_G, b, c, d, a, w[0], 20, 0xe9b6c7aa);
    MD5_STEP(MD5_G, a, b, c, d, w[5], 5, 0xd62f105d);
    MD5_STEP(MD5_G, d, a, b, c, w[10], 9, 0x02441453);
    MD5_STEP(MD5_G, c, d, a, b, w[15], 14, 0xd8a1e681);
    MD5_STEP(MD5_G, b, c, d, a, w[4], 20, 0xe7d3fbc8);
    MD5_STEP(MD5_G, a, b, c, d, w[9], 5, 0x21e1cde6);
    MD5_STEP(MD5_G, d, a, b, c, w[14], 9, 0xc33707d6);
    MD5_STEP(MD5_G, c, d, a, b, w[3], 14, 0xf4d50d87);
    MD5_STEP(MD5_G, b, c, d, a, w[8], 20, 0x455a14ed);
    MD5_STEP(MD5_G, a, b, c, d, w[13], 5, 0xa9e3e905);
    MD5_STEP(MD5_G, d, a, b, c, w[2], 9, 0xfcefa3f8);
    MD5_STEP(MD5_G, c, d, a, b, w[7], 14, 0x676f02d9);
    MD5_STEP(MD5_G, b, c, d, a, w[12], 20, 0x8d2a4c8a);

    // Round three starts at word 5 and advances by 3 modulo 16: 5, 8, 11, 14, 1.
    MD5_STEP(MD5_H, a, b, c, d, w[5], 4, 0xfffa3942);
    MD5_STEP(MD5_H, d, a, b, c, w[8], 11, 0x8771f681);
    MD5_STEP(MD5_H, c, d, a, b, w[11], 16, 0x6d9d6122);
    MD5_STEP(MD5_H, b, c, d, a, w[14], 23, 0xfde5380c);
    MD5_STEP(MD5_H, a, b, c, d, w[1], 4, 0xa4beea44);
    MD5_STEP(MD5_H, d, a, b, c, w[4], 11, 0x4bdecfa9);
    MD5_STEP(MD5_H, c, d, a, b, w[7], 16, 0xf6bb4b60);
    MD5_STEP(MD5_H, b, c, d, a, w[10], 23, 0xbebfbc70);
    MD5_STEP(MD5_H, a, b, c, d, w[13], 4, 0x289b7ec6);
    MD5_STEP(MD5_H, d, a, b, c, w[0], 11, 0xeaa127fa);
    MD5_STEP(MD5_H, c, d, a, b, w[3], 16, 0xd4ef3085);
    MD5_STEP(MD5_H, b, c, d, a, w[6], 23, 0x04881d05);
    MD5_STEP(MD5_H, a, b, c, d, w[9], 4, 0xd9d4d039);
    MD5_STEP(MD5_H, d, a, b, c, w[12], 11, 0xe6db99e5);
    MD5_STEP(MD5_H, c, d, a, b, w[15], 16, 0x1fa27cf8);
    MD5_STEP(MD5_H, b, c, d, a, w[2], 23, 0xc4ac5665);

    // Round four starts at word 0 and advances by 7 modulo 16: 0, 7, 14, 5, 12.
    MD5_STEP(MD5_I, a, b, c, d, w[0], 6, 0xf4292244);
    MD5_STEP(MD5_I, d, a, b, c, w[7], 10, 0x432aff97);
    MD5_STEP(MD5_I, c, d, a, b, w[14], 15, 0xab9423a7);
    MD5_STEP(MD5_I, b, c, d, a, w[5], 21, 0xfc93a039);
    MD5_STEP(MD5_I, a, b, c, d, w[12], 6, 0x655b59c3);
    MD5_STEP(MD5_I, d, a, b, c, w[3], 10, 0x8f0ccc92);
    MD5_STEP(MD5_I, c, d, a, b, w[10], 15, 0xffeff47d);
    MD5_STEP(MD5_I, b, c, d, a, w[1], 21, 0x85845dd1);
    MD5_STEP(MD5_I, a, b, c, d, w[8], 6, 0x6fa87e4f);
    MD5_STEP(MD5_I, d, a, b, c, w[15], 10, 0xfe2ce6e0);
    MD5_STEP(MD5_I, c, d, a, b, w[6], 15, 0xa3014314);
    MD5_STEP(MD5_I, b, c, d, a, w[13], 21, 0x4e0811a1);
    MD5_STEP(MD5_I, a, b, c, d, w[4], 6, 0xf7537e82);
    MD5_STEP(MD5_I, d, a, b, c, w[11], 10, 0xbd3af235);
    MD5_STEP(MD5_I, c, d, a, b, w[2], 15, 0x2ad7d2bb);
    MD5_STEP(MD5_I, b, c, d, a, w[9], 21, 0xeb86d391);

    // The result is added to the old state, not stored over it, so each block's outcome depends on
    // all blocks before it. The sums wrap modulo 2^32, as MD5 requires.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

#undef MD5_STEP
#undef MD5_F
#undef MD5_G
#undef MD5_H
#undef MD5_I

}  // namespace

void md5_init(md5_context& context) {
    context.state[0] = 0x67452301;
    context.state[1] = 0xefcdab89;
    context.state[2] = 0x98badcfe;
    context.state[3] = 0x10325476;
    // The bit count is split in two, low word first; it also tells md5_update how full the block
    // is.
    context.bits[0] = context.bits[1] = 0;
    std::memset(context.block, 0, sizeof context.block);
}

void md5_update(md5_context& context, const void* data, size_t length) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Bytes waiting in the block, derived from the bit count: after 70 bytes the count is 560, 560
    // >> 3 is 70, and 70 & 63 is 6.
    size_t used = (context.bits[0] >> 3) & 63;
    // Adding in 64 bits carries an overflow of the low word into the high one.
    const uint64_t bits = (uint64_t(context.bits[1]) << 32 | context.bits[0]) + uint64_t(length) * 8;
    context.bits[0] = uint32_t(bits);
    context.bits[1] = uint32_t(bits >> 32);
    if (used > 0) {
        // Tops up the waiting block first. With 6 bytes waiting and 100 new ones, 58 complete the
        // block and 42 go on to the code below; with only 10 new ones the block holds 16 and the
        // call returns.
        const size_t take = std::min(length, 64 - used);
        std::memcpy(context.block + used, bytes, take);
        used += take;
        bytes += take;
        length -= take;
        if (used < 64) return;
        md5_block(context.state, context.block);
    }
    // Whole blocks straight from the caller's bytes.
    for (; length >= 64; bytes += 64, length -= 64) md5_block(context.state, bytes);
    // Fewer than 64 bytes are left here; they go to the start of the block, where the next call
    // finds them through the bit count.
    std::memcpy(context.block, bytes, length);
}

// Padding changes the state and the count, so the context needs md5_init before it can hash
// another message.
void md5_final(md5_context& context, uint8_t digest[16]) {
    uint8_t length_bytes[8];
    // The length is saved before padding, because md5_update counts the padding bytes too. It is
    // stored lowest byte first.
    for (int i = 0; i < 4; ++i) {
        length_bytes[i] = uint8_t(context.bits[0] >> (8 * i));
        length_bytes[4 + i] = uint8_t(context.bits[1] >> (8 * i));
    }
    const size_t used = (context.bits[0] >> 3) & 63;
    static constexpr uint8_t padding[64] = {0x80};
    // Pads to 56 bytes modulo 64, leaving 8 for the length, and always adds at least the 0x80
    // byte. With 3 bytes used it adds 53; with 60 used it adds 60 and runs into a second block.
    // The most is 64, at 56 used, which is the size of the array.
    md5_update(context, padding, used < 56 ? 56 - used : 120 - used);
    md5_update(context, length_bytes, 8);
    for (int i = 0; i < 4; ++i) {
        // Each state word goes out lowest byte first: 0x67452301 becomes 01 23 45 67.
        for (int j = 0; j < 4; ++j) digest[i * 4 + j] = uint8_t(context.state[i] >> (8 * j));
    }
}

char* md5_hex(const uint8_t digest[16], char text[33]) {
    static constexpr char digits[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        // High half first, so 0xaf becomes "af"; 16 bytes fill 32 characters and the terminator
        // takes the 33rd.
        text[i * 2] = digits[digest[i] >> 4];
        text[i * 2 + 1] = digits[digest[i] & 15];
    }
    text[32] = 0;
    return text;
}

}  // namespace winport
