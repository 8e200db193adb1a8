#include "one_pass_check.h"

#include <cpuid.h>
#include <cstring>
#include <immintrin.h>
#include <openssl/crypto.h>

#include "page_layout.h"

// The functions using the instructions are compiled for them; `available` keeps other processors
// out.
#define ONE_PASS_TARGET __attribute__((target("sha,aes,sse4.1,ssse3")))

namespace cipherdb {
namespace {

constexpr int kShaBlock = 64;
// Compressions over the page before what is left of it (and the page number) makes the last block.
constexpr int kWholeBlocks = (kMacOffset - kSaltSize) / kShaBlock;
static_assert(kWholeBlocks == (kMacOffset - 0) / kShaBlock, "both kinds of page have as many whole blocks");
static_assert(kWholeBlocks * kShaBlock <= kDataEnd - kSaltSize, "whole blocks hold only data");

ONE_PASS_TARGET __m128i bigEndianWords(__m128i bytes) {
    return _mm_shuffle_epi8(bytes, _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL));
}

// SHA-1's running state in the registers its instructions take: A..D in one, E in the top lane.
struct ShaState {
    __m128i abcd;
    __m128i e;
};

ONE_PASS_TARGET ShaState loadState(const std::uint32_t h[5]) {
    return {_mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h)), 0x1b),
            _mm_set_epi32(static_cast<int>(h[4]), 0, 0, 0)};
}

ONE_PASS_TARGET void storeState(const ShaState& state, std::uint32_t h[5]) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(h), _mm_shuffle_epi32(state.abcd, 0x1b));
    h[4] = static_cast<std::uint32_t>(_mm_extract_epi32(state.e, 3));
}

ONE_PASS_TARGET __m128i fourRounds(__m128i abcd, __m128i e, int group) {
    // The round function is an immediate operand.
    switch (group / 5) {
        case 0: return _mm_sha1rnds4_epu32(abcd, e, 0);
        case 1: return _mm_sha1rnds4_epu32(abcd, e, 1);
        case 2: return _mm_sha1rnds4_epu32(abcd, e, 2);
        default: return _mm_sha1rnds4_epu32(abcd, e, 3);
    }
}

// One compression of the block whose message words `w` holds; `between(group)` runs after each of
// the 20 groups of four rounds, for independent work to fill the rounds' latency.
template <typename Between>
ONE_PASS_TARGET inline __attribute__((always_inline)) void compress(ShaState& state, __m128i (&w)[4],
                                                                     Between&& between) {
    const ShaState saved = state;
    __m128i previous = state.abcd;
#pragma GCC unroll 20
    for (int group = 0; group < 20; ++group) {
        if (group >= 4)
            w[group % 4] = _mm_sha1msg2_epu32(
                _mm_xor_si128(_mm_sha1msg1_epu32(w[group % 4], w[(group + 1) % 4]), w[(group + 2) % 4]),
                w[(group + 3) % 4]);
        const __m128i e = group == 0 ? _mm_add_epi32(state.e, w[0]) : _mm_sha1nexte_epu32(previous, w[group % 4]);
        previous = state.abcd;
        state.abcd = fourRounds(state.abcd, e, group);
        between(group);
    }
    state.e = _mm_sha1nexte_epu32(previous, saved.e);
    state.abcd = _mm_add_epi32(state.abcd, saved.abcd);
}

struct NothingBetween {
    void operator()(int) const {}
};

ONE_PASS_TARGET void compressBlock(ShaState& state, const std::uint8_t* block) {
    __m128i w[4];
    for (int i = 0; i < 4; ++i) w[i] = bigEndianWords(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i)));
    compress(state, w, NothingBetween{});
}

void putBigEndian(std::uint64_t value, std::uint8_t* out, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * (bytes - 1 - i)));
}

// The last block of a message of `length` bytes behind the key block, whose last `tailLength`
// bytes are `tail`: the tail, SHA-1's padding and the length in bits.
void lastBlock(const std::uint8_t* tail, int tailLength, std::uint64_t length, std::uint8_t* block) {
    std::memset(block, 0, kShaBlock);
    std::memcpy(block, tail, tailLength);
    block[tailLength] = 0x80;
    putBigEndian((kShaBlock + length) * 8, block + kShaBlock - 8, 8);
}

// A round key from the one two before and the assist of the one before.
ONE_PASS_TARGET __m128i spread(__m128i word, __m128i assisted) {
    word = _mm_xor_si128(word, _mm_slli_si128(word, 4));
    word = _mm_xor_si128(word, _mm_slli_si128(word, 8));
    return _mm_xor_si128(word, assisted);
}

ONE_PASS_TARGET void expandKey(const std::uint8_t* key, __m128i (&roundKeys)[15]) {
    // AES-256's schedule: every other round key comes from the previous two.
    __m128i even = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key));
    __m128i odd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key + 16));
    roundKeys[0] = even;
    roundKeys[1] = odd;
#define ONE_PASS_ROUND_PAIR(i, rcon)                                                                      \
    even = spread(even, _mm_shuffle_epi32(_mm_aeskeygenassist_si128(odd, rcon), 0xff));                \
    roundKeys[i] = even;                                                                              \
    if ((i) + 1 < 15) {                                                                               \
        odd = spread(odd, _mm_shuffle_epi32(_mm_aeskeygenassist_si128(even, 0), 0xaa));                \
        roundKeys[(i) + 1] = odd;                                                                     \
    }
    ONE_PASS_ROUND_PAIR(2, 0x01)
    ONE_PASS_ROUND_PAIR(4, 0x02)
    ONE_PASS_ROUND_PAIR(6, 0x04)
    ONE_PASS_ROUND_PAIR(8, 0x08)
    ONE_PASS_ROUND_PAIR(10, 0x10)
    ONE_PASS_ROUND_PAIR(12, 0x20)
    ONE_PASS_ROUND_PAIR(14, 0x40)
#undef ONE_PASS_ROUND_PAIR
}

ONE_PASS_TARGET void decryptionKeys(const std::uint8_t* key, std::uint8_t (*out)[16]) {
    __m128i keys[15];
    expandKey(key, keys);
    // The equivalent inverse cipher: the rounds in reverse, the middle keys through InvMixColumns.
    for (int i = 0; i < 15; ++i) {
        const __m128i k = keys[14 - i];
        _mm_store_si128(reinterpret_cast<__m128i*>(out[i]), i == 0 || i == 14 ? k : _mm_aesimc_si128(k));
    }
    OPENSSL_cleanse(keys, sizeof keys);
}

// The rounds of four AES blocks spread over a compression's groups: one round after each of the
// groups 1..14 (the first key was added before).
struct AesRounds {
    const __m128i (&keys)[15];
    __m128i (&blocks)[4];
    ONE_PASS_TARGET inline __attribute__((always_inline)) void operator()(int group) const {
        if (group == 0 || group > 14) return;
        for (int i = 0; i < 4; ++i)
            blocks[i] = group < 14 ? _mm_aesdec_si128(blocks[i], keys[group]) : _mm_aesdeclast_si128(blocks[i], keys[14]);
    }
};

ONE_PASS_TARGET __m128i decryptBlock(const __m128i (&keys)[15], __m128i block) {
    block = _mm_xor_si128(block, keys[0]);
    for (int round = 1; round < 14; ++round) block = _mm_aesdec_si128(block, keys[round]);
    return _mm_aesdeclast_si128(block, keys[14]);
}

ONE_PASS_TARGET bool openPage(const std::uint8_t (*roundKeys)[16], const std::uint32_t inner[5],
                              const std::uint32_t outer[5], std::uint32_t pageNumber, const std::uint8_t* stored,
                              std::uint8_t* out) {
    __m128i keys[15];
    for (int i = 0; i < 15; ++i) keys[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(roundKeys[i]));
    const int start = dataStart(pageNumber);
    const std::uint8_t* in = stored + start;
    std::uint8_t* plain = out + start;
    // CBC: each block's plaintext is its decryption XOR the ciphertext before it (the IV first).
    __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stored + kIvOffset));
    ShaState state = loadState(inner);
    for (int block = 0; block < kWholeBlocks; ++block, in += kShaBlock, plain += kShaBlock) {
        // Everything is loaded before anything is stored, so `out` may be `stored`.
        __m128i cipher[4];
        __m128i w[4];
        __m128i aes[4];
        for (int i = 0; i < 4; ++i) {
            cipher[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * i));
            w[i] = bigEndianWords(cipher[i]);
            aes[i] = _mm_xor_si128(cipher[i], keys[0]);
        }
        compress(state, w, AesRounds{keys, aes});
        for (int i = 0; i < 4; ++i) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(plain + 16 * i), _mm_xor_si128(aes[i], before));
            before = cipher[i];
        }
    }
    // What is left: ciphertext up to the IV (none on page 1), the IV, the page number.
    const int tailLength = static_cast<int>(stored + kMacOffset - in);
    std::uint8_t tail[kShaBlock];
    std::memcpy(tail, in, tailLength);
    pageNumberBytes(pageNumber, tail + tailLength);
    std::uint8_t block[kShaBlock];
    lastBlock(tail, tailLength + 4, static_cast<std::uint64_t>(kMacOffset - start + 4), block);
    for (const std::uint8_t* left = tail; plain < out + kDataEnd; left += 16, plain += 16) {
        const __m128i cipher = _mm_loadu_si128(reinterpret_cast<const __m128i*>(left));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(plain), _mm_xor_si128(decryptBlock(keys, cipher), before));
        before = cipher;
    }
    compressBlock(state, block);
    std::uint32_t digest[5];
    storeState(state, digest);
    std::uint8_t innerDigest[20];
    for (int i = 0; i < 5; ++i) putBigEndian(digest[i], innerDigest + 4 * i, 4);
    lastBlock(innerDigest, sizeof innerDigest, sizeof innerDigest, block);
    state = loadState(outer);
    compressBlock(state, block);
    storeState(state, digest);
    std::uint8_t mac[kMacSize];
    for (int i = 0; i < 5; ++i) putBigEndian(digest[i], mac + 4 * i, 4);
    const bool matches = CRYPTO_memcmp(mac, stored + kMacOffset, kMacSize) == 0;
    OPENSSL_cleanse(keys, sizeof keys);
    OPENSSL_cleanse(tail, sizeof tail);
    OPENSSL_cleanse(block, sizeof block);
    return matches;
}

}  // namespace

bool OnePassCheck::available() {
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    const bool aes = (ecx & bit_AES) && (ecx & bit_SSE4_1) && (ecx & bit_SSSE3);
    if (!aes || !__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
    return (ebx & bit_SHA) != 0;
}

OnePassCheck::OnePassCheck(const std::uint8_t* key, const PageMac& mac) {
    decryptionKeys(key, roundKeys_);
    mac.keyedStates(inner_, outer_);
}

OnePassCheck::~OnePassCheck() {
    OPENSSL_cleanse(roundKeys_, sizeof roundKeys_);
    OPENSSL_cleanse(inner_, sizeof inner_);
    OPENSSL_cleanse(outer_, sizeof outer_);
}

bool OnePassCheck::open(std::uint32_t pageNumber, const std::uint8_t* stored, std::uint8_t* out) const {
    return openPage(roundKeys_, inner_, outer_, pageNumber, stored, out);
}

}  // namespace cipherdb
