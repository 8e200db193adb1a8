#pragma once

#include <cstddef>
#include <cstdint>

namespace cipherdb {

// PBKDF2-HMAC-SHA1 (RFC 8018) of `passphrase` over `salt`, `rounds` rounds, `length` bytes into
// `key`. Each 20-byte block of the output is a chain of its own; the blocks after the first are
// derived side by side with it, each on a thread of its own (on the caller's when none can be
// started, or for a few rounds). False when a digest failed.
bool pbkdf2Sha1(const std::uint8_t* passphrase, std::size_t passphraseLength, const std::uint8_t* salt,
                std::size_t saltLength, int rounds, std::uint8_t* key, std::size_t length);

}  // namespace cipherdb
