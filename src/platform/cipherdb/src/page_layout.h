#pragma once

#include <cstdint>

#include "cipherdb/cipherdb.h"

namespace cipherdb {

// Where the parts of a stored page lie: the encrypted data, then the reserved tail with the IV, the
// HMAC and random filler the HMAC does not cover.
inline constexpr int kIvSize = 16;
inline constexpr int kMacSize = 20;
inline constexpr int kDataEnd = kPageSize - kReservedBytes;
inline constexpr int kIvOffset = kDataEnd;
inline constexpr int kMacOffset = kIvOffset + kIvSize;
inline constexpr int kFillerOffset = kMacOffset + kMacSize;

// Page 1 begins with the salt, so its encrypted part starts behind it.
inline int dataStart(std::uint32_t pageNumber) {
    return pageNumber == 1 ? kSaltSize : 0;
}

// The page number as the HMAC takes it, after ciphertext and IV: 4 bytes, little-endian.
inline void pageNumberBytes(std::uint32_t pageNumber, std::uint8_t* out) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(pageNumber >> (8 * i));
}

}  // namespace cipherdb
