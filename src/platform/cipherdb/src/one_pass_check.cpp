#include "one_pass_check.h"

#if defined(__x86_64__)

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

// One compression per lane of the block whose message words `w` holds, the lanes' chains side by
// side; `between(group)` runs after each of the 20 groups of four rounds, for independent work to
// fill the rounds' latency.
template <int N, typename Between>
ONE_PASS_TARGET inline __attribute__((always_inline)) void compress(ShaState (&state)[N], __m128i (&w)[N][4],
                                                                     Between&& between) {
    ShaState saved[N];
    __m128i previous[N];
    for (int i = 0; i < N; ++i) saved[i] = state[i];
#pragma GCC unroll 20
    for (int group = 0; group < 20; ++group) {
        for (int i = 0; i < N; ++i) {
            __m128i(&m)[4] = w[i];
            if (group >= 4)
                m[group % 4] = _mm_sha1msg2_epu32(
                    _mm_xor_si128(_mm_sha1msg1_epu32(m[group % 4], m[(group + 1) % 4]), m[(group + 2) % 4]),
                    m[(group + 3) % 4]);
            const __m128i e =
                group == 0 ? _mm_add_epi32(state[i].e, m[0]) : _mm_sha1nexte_epu32(previous[i], m[group % 4]);
            previous[i] = state[i].abcd;
            state[i].abcd = fourRounds(state[i].abcd, e, group);
        }
        between(group);
    }
    for (int i = 0; i < N; ++i) {
        state[i].e = _mm_sha1nexte_epu32(previous[i], saved[i].e);
        state[i].abcd = _mm_add_epi32(state[i].abcd, saved[i].abcd);
    }
}

struct NothingBetween {
    void operator()(int) const {}
};

template <int N>
ONE_PASS_TARGET void compressBlocks(ShaState (&state)[N], const std::uint8_t* const (&blocks)[N]) {
    __m128i w[N][4];
    for (int i = 0; i < N; ++i)
        for (int k = 0; k < 4; ++k)
            w[i][k] = bigEndianWords(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks[i] + 16 * k)));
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

// The rounds of each lane's four AES blocks spread over a compression's groups: one round after
// each of the groups 1..14 (the first key was added before). Unrolled, so the blocks stay in
// registers: as loops GCC kept them on the stack, a load and a store around every round, and a
// page took 1.2-1.8 times as long as its SHA-1 chain alone (docs/cipherdb.md).
template <int N>
struct AesRounds {
    const __m128i (&keys)[15];
    __m128i (&blocks)[N][4];
    ONE_PASS_TARGET inline __attribute__((always_inline)) void operator()(int group) const {
        if (group == 0 || group > 14) return;
#pragma GCC unroll 8
        for (int i = 0; i < N; ++i)
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k)
                blocks[i][k] = group < 14 ? _mm_aesdec_si128(blocks[i][k], keys[group])
                                          : _mm_aesdeclast_si128(blocks[i][k], keys[14]);
    }
};

ONE_PASS_TARGET __m128i decryptBlock(const __m128i (&keys)[15], __m128i block) {
    block = _mm_xor_si128(block, keys[0]);
    for (int round = 1; round < 14; ++round) block = _mm_aesdec_si128(block, keys[round]);
    return _mm_aesdeclast_si128(block, keys[14]);
}

// Opens N pages side by side (see OnePassCheck::open), each in its own lane.
template <int N>
ONE_PASS_TARGET void openPages(const std::uint8_t (*roundKeys)[16], const std::uint32_t inner[5],
                               const std::uint32_t outer[5], const std::uint32_t* pageNumbers,
                               const std::uint8_t* const* stored, std::uint8_t* const* out, bool* matches) {
    __m128i keys[15];
    for (int i = 0; i < 15; ++i) keys[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(roundKeys[i]));
    const std::uint8_t* in[N];
    std::uint8_t* plain[N];
    // CBC: each block's plaintext is its decryption XOR the ciphertext before it (the IV first).
    __m128i before[N];
    ShaState state[N];
    for (int i = 0; i < N; ++i) {
        const int start = dataStart(pageNumbers[i]);
        in[i] = stored[i] + start;
        plain[i] = out[i] + start;
        before[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stored[i] + kIvOffset));
        state[i] = loadState(inner);
    }
    for (int block = 0; block < kWholeBlocks; ++block) {
        __m128i w[N][4];
        __m128i aes[N][4];
        for (int i = 0; i < N; ++i)
            for (int k = 0; k < 4; ++k) {
                const __m128i cipher = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in[i] + 16 * k));
                w[i][k] = bigEndianWords(cipher);
                aes[i][k] = _mm_xor_si128(cipher, keys[0]);
            }
        compress(state, w, AesRounds<N>{keys, aes});
        for (int i = 0; i < N; ++i) {
            // All four loaded before any is stored, so `out` may be `stored`.
            __m128i cipher[4];
            for (int k = 0; k < 4; ++k) cipher[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in[i] + 16 * k));
            for (int k = 0; k < 4; ++k) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(plain[i] + 16 * k), _mm_xor_si128(aes[i][k], before[i]));
                before[i] = cipher[k];
            }
            in[i] += kShaBlock;
            plain[i] += kShaBlock;
        }
    }
    // What is left: ciphertext up to the IV (none on page 1), the IV, the page number.
    std::uint8_t blocks[N][kShaBlock];
    const std::uint8_t* last[N];
    for (int i = 0; i < N; ++i) {
        const int tailLength = static_cast<int>(stored[i] + kMacOffset - in[i]);
        std::uint8_t tail[kShaBlock];
        std::memcpy(tail, in[i], tailLength);
        pageNumberBytes(pageNumbers[i], tail + tailLength);
        lastBlock(tail, tailLength + 4, static_cast<std::uint64_t>(kMacOffset - dataStart(pageNumbers[i]) + 4),
                  blocks[i]);
        for (const std::uint8_t* left = tail; plain[i] < out[i] + kDataEnd; left += 16, plain[i] += 16) {
            const __m128i cipher = _mm_loadu_si128(reinterpret_cast<const __m128i*>(left));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(plain[i]), _mm_xor_si128(decryptBlock(keys, cipher), before[i]));
            before[i] = cipher;
        }
        OPENSSL_cleanse(tail, sizeof tail);
        last[i] = blocks[i];
    }
    compressBlocks(state, last);
    for (int i = 0; i < N; ++i) {
        std::uint32_t digest[5];
        storeState(state[i], digest);
        std::uint8_t innerDigest[20];
        for (int w = 0; w < 5; ++w) putBigEndian(digest[w], innerDigest + 4 * w, 4);
        lastBlock(innerDigest, sizeof innerDigest, sizeof innerDigest, blocks[i]);
        state[i] = loadState(outer);
    }
    compressBlocks(state, last);
    for (int i = 0; i < N; ++i) {
        std::uint32_t digest[5];
        storeState(state[i], digest);
        std::uint8_t mac[kMacSize];
        for (int w = 0; w < 5; ++w) putBigEndian(digest[w], mac + 4 * w, 4);
        matches[i] = CRYPTO_memcmp(mac, stored[i] + kMacOffset, kMacSize) == 0;
    }
    OPENSSL_cleanse(keys, sizeof keys);
    OPENSSL_cleanse(blocks, sizeof blocks);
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
    bool matches = false;
    cipherdb::openPages<1>(roundKeys_, inner_, outer_, &pageNumber, &stored, &out, &matches);
    return matches;
}

void OnePassCheck::openPages(int count, const std::uint32_t* pageNumbers, const std::uint8_t* const* stored,
                             std::uint8_t* const* out, bool* matches) const {
    int done = 0;
    for (; done + kLanes <= count; done += kLanes)
        cipherdb::openPages<kLanes>(roundKeys_, inner_, outer_, pageNumbers + done, stored + done, out + done,
                                    matches + done);
    for (; done < count; ++done)
        cipherdb::openPages<1>(roundKeys_, inner_, outer_, pageNumbers + done, stored + done, out + done,
                               matches + done);
}

}  // namespace cipherdb

#else  // Other processors: no object is made, OpenSSL checks and decrypts every page.

namespace cipherdb {

bool OnePassCheck::available() {
    return false;
}

OnePassCheck::OnePassCheck(const std::uint8_t*, const PageMac&) : roundKeys_{}, inner_{}, outer_{} {}

OnePassCheck::~OnePassCheck() = default;

bool OnePassCheck::open(std::uint32_t, const std::uint8_t*, std::uint8_t*) const {
    return false;
}

void OnePassCheck::openPages(int count, const std::uint32_t*, const std::uint8_t* const*, std::uint8_t* const*,
                             bool* matches) const {
    for (int i = 0; i < count; ++i) matches[i] = false;
}

}  // namespace cipherdb

#endif
