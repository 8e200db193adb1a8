#pragma once

#include <cstdint>

#include "page_mac.h"

namespace cipherdb {

// Checks a stored page's HMAC-SHA1 and decrypts its AES-256-CBC data in one pass over its bytes,
// with the processor's SHA and AES instructions. A SHA-1 compression is one long chain of
// dependent steps that leaves the AES units idle; the page's AES blocks are decrypted in its gaps,
// so a page costs about its MAC alone (OpenSSL runs the two one after the other). The bytes are
// those OpenSSL's HMAC and AES give (`OnePassCheckTest`).
class OnePassCheck {
public:
    // Whether this processor has the instructions; no object is made otherwise.
    static bool available();

    // `key`: the 32-byte AES key; `mac`: the page MAC's keyed states.
    OnePassCheck(const std::uint8_t* key, const PageMac& mac);
    ~OnePassCheck();
    OnePassCheck(const OnePassCheck&) = delete;
    OnePassCheck& operator=(const OnePassCheck&) = delete;

    // Decrypts the page's data part into `out` (may be `stored`) and tells whether the stored
    // HMAC matches; when it does not, `out`'s data part holds no plaintext to use (the caller
    // wipes it). The reserved tail of `out` and, on page 1, the salt are left as they were.
    bool open(std::uint32_t pageNumber, const std::uint8_t* stored, std::uint8_t* out) const;
    // `count` pages as `open` does, `kLanes` at a time in chains side by side: a chain alone waits
    // on each step's latency most of the time. `out[i]` may be `stored[i]`.
    void openPages(int count, const std::uint32_t* pageNumbers, const std::uint8_t* const* stored,
                   std::uint8_t* const* out, bool* matches) const;

    static constexpr int kLanes = 2;

private:
    static constexpr int kRoundKeys = 15;
    // AES-256 decryption round keys, in the order the rounds use them.
    alignas(16) std::uint8_t roundKeys_[kRoundKeys][16];
    std::uint32_t inner_[5];
    std::uint32_t outer_[5];
};

}  // namespace cipherdb
