// The SHA-1 state functions are deprecated in OpenSSL 3 in favour of EVP contexts, but they are the
// only interface whose state is a plain value that can be copied without allocating.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "page_mac.h"

#include <openssl/crypto.h>

namespace cipherdb {
namespace {

constexpr int kBlockSize = SHA_CBLOCK;

bool startKeyed(SHA_CTX& state, const std::uint8_t* key, std::size_t length, std::uint8_t pad) {
    std::uint8_t block[kBlockSize];
    for (int i = 0; i < kBlockSize; ++i)
        block[i] = static_cast<std::uint8_t>((static_cast<std::size_t>(i) < length ? key[i] : 0) ^ pad);
    const bool done = SHA1_Init(&state) == 1 && SHA1_Update(&state, block, sizeof block) == 1;
    OPENSSL_cleanse(block, sizeof block);
    return done;
}

}  // namespace

PageMac::PageMac(const std::uint8_t* key, std::size_t length) {
    // Keys longer than a block would be hashed first; the store's keys never are.
    ok_ = length <= kBlockSize && startKeyed(inner_, key, length, 0x36) && startKeyed(outer_, key, length, 0x5c);
}

PageMac::~PageMac() {
    OPENSSL_cleanse(&inner_, sizeof inner_);
    OPENSSL_cleanse(&outer_, sizeof outer_);
}

void PageMac::keyedStates(std::uint32_t inner[5], std::uint32_t outer[5]) const {
    const auto copy = [](const SHA_CTX& state, std::uint32_t* out) {
        out[0] = state.h0;
        out[1] = state.h1;
        out[2] = state.h2;
        out[3] = state.h3;
        out[4] = state.h4;
    };
    copy(inner_, inner);
    copy(outer_, outer);
}

bool PageMac::compute(const std::uint8_t* first, std::size_t firstLength, const std::uint8_t* second,
                      std::size_t secondLength, std::uint8_t* mac) const {
    if (!ok_) return false;
    SHA_CTX state = inner_;
    std::uint8_t innerDigest[kSize];
    bool done = SHA1_Update(&state, first, firstLength) == 1 && SHA1_Update(&state, second, secondLength) == 1 &&
                SHA1_Final(innerDigest, &state) == 1;
    state = outer_;
    done = done && SHA1_Update(&state, innerDigest, sizeof innerDigest) == 1 && SHA1_Final(mac, &state) == 1;
    OPENSSL_cleanse(&state, sizeof state);
    return done;
}

}  // namespace cipherdb
