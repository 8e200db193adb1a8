#pragma once

#include <cstddef>
#include <cstdint>
#include <openssl/sha.h>

namespace cipherdb {

// HMAC-SHA1 under one key with the keyed inner and outer digest states computed once: a MAC then
// starts from copies of them, so it costs the message's compressions and two more, and allocates
// nothing (OpenSSL 3.0's EVP digest and MAC contexts free and allocate their state on every
// re-initialisation and copy, which was a fifth of a page read's cryptography).
class PageMac {
public:
    static constexpr int kSize = SHA_DIGEST_LENGTH;

    PageMac(const std::uint8_t* key, std::size_t length);
    ~PageMac();
    PageMac(const PageMac&) = delete;
    PageMac& operator=(const PageMac&) = delete;

    bool ok() const { return ok_; }
    // The SHA-1 chaining values after the key block: inner (key XOR 0x36) and outer (XOR 0x5c).
    void keyedStates(std::uint32_t inner[5], std::uint32_t outer[5]) const;

    // The MAC of `first` followed by `second`.
    bool compute(const std::uint8_t* first, std::size_t firstLength, const std::uint8_t* second,
                 std::size_t secondLength, std::uint8_t* mac) const;

private:
    SHA_CTX inner_;
    SHA_CTX outer_;
    bool ok_ = false;
};

}  // namespace cipherdb
