#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace parlo::common {

// AES-128-CBC with PKCS#7 padding and MD5 digests. Key and IV are 16 bytes each, only read.
class Crypt {
public:
    static bool AES_Encrypt_CBC_128(std::vector<unsigned char>& out, const void* data, std::uint32_t size,
                                    const unsigned char* key, const unsigned char* iv);
    // The ciphertext's size for `size` bytes of plaintext (the padding always adds 1-16 bytes).
    static std::size_t AES_CBC_128_CipherSize(std::size_t size);
    // Ciphers straight into `out`, which holds AES_CBC_128_CipherSize(size) bytes.
    static bool AES_Encrypt_CBC_128_Into(unsigned char* out, const void* data, std::size_t size,
                                         const unsigned char* key, const unsigned char* iv);
    // False, with `out` untouched, for a size that is 0 or not a multiple of 16 and for bad padding.
    static bool AES_Decrypt_CBC_128(std::vector<unsigned char>& out, const void* data, std::uint32_t size,
                                    const unsigned char* key, const unsigned char* iv);

    // 32 hex digits of the MD5 digest.
    static std::string MD5_Hex(const void* data, std::size_t size, bool upperCase);
    // 16 base-62 characters: eight of digest bytes 8-15, then eight of bytes 0-7.
    static std::string MD5_Base62(const void* data, std::size_t size);
};

namespace crypt_detail {
// The decryption of both the SDK's own and the exported helper, logging under `function`.
bool decryptCbc128(const char* function, std::vector<unsigned char>& out, const void* data,
                   std::uint32_t size, const unsigned char* key, const unsigned char* iv);
}  // namespace crypt_detail

}  // namespace parlo::common
