#pragma once

#include <cstddef>

// AES-128-CBC with PKCS#7 padding on the calling thread's stream of its direction: one OpenSSL
// context per thread and direction, keyed only when the key changes. Every message comes out as
// from a context set up for it alone. Keys and IVs hold 16 bytes.
namespace cbcstream {

inline constexpr std::size_t kBlockSize = 16;

// The size of `size` bytes with their padding: always at least one byte more.
constexpr std::size_t padded_size(std::size_t size) {
    return size - size % kBlockSize + kBlockSize;
}

// Encrypts `size` bytes and their padding into `out`, which holds padded_size(size) bytes.
bool encrypt(const unsigned char* in, std::size_t size, unsigned char* out, const unsigned char* key,
             const unsigned char* iv);

// Decrypts `size` bytes, whole blocks and at least one, into `out`, which holds as many: the
// padding is left in for the caller to check.
bool decrypt(const unsigned char* in, std::size_t size, unsigned char* out, const unsigned char* key,
             const unsigned char* iv);

}  // namespace cbcstream
