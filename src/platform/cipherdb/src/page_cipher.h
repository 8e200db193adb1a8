#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "cipherdb/cipherdb.h"
#include "page_mac.h"

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace cipherdb {

// The page transform of one database: AES-256-CBC over the data part of a page, a fresh random IV
// and an HMAC-SHA1 over ciphertext, IV and page number, both stored in the page's reserved tail.
// Page 1 keeps the salt in its first 16 bytes in place of the file header text.
class PageCipher {
public:
    // Derives the encryption key (PBKDF2-HMAC-SHA1, 64000 rounds) and the HMAC key (2 rounds over
    // the encryption key, salt XOR 0x3a). `ok()` tells whether OpenSSL could set them up.
    PageCipher(const std::uint8_t* passphrase, std::size_t length, const std::uint8_t* salt);
    ~PageCipher();
    PageCipher(const PageCipher&) = delete;
    PageCipher& operator=(const PageCipher&) = delete;

    bool ok() const { return ok_; }
    const std::uint8_t* salt() const { return salt_; }

    // Both take and give whole pages. `decrypt` is false when the HMAC does not match (wrong key
    // or changed bytes); it then leaves `out` zeroed. The reserved tail comes back as zeros.
    // `decrypt` may work in place (`out` == `stored`).
    bool encrypt(std::uint32_t pageNumber, const std::uint8_t* plain, std::uint8_t* out);
    bool decrypt(std::uint32_t pageNumber, const std::uint8_t* stored, std::uint8_t* out);

private:
    // The check and decryption of `decrypt` before the plain page is finished.
    bool open(std::uint32_t pageNumber, const std::uint8_t* stored, std::uint8_t* out);
    // Gives page 1 its header text and the reserved tail zeros, or wipes a page that failed.
    static bool finish(std::uint32_t pageNumber, bool valid, std::uint8_t* out);
    bool pageMac(std::uint32_t pageNumber, const std::uint8_t* stored, std::uint8_t* mac) const;

    std::uint8_t salt_[kSaltSize];
    EVP_CIPHER_CTX* encryptor_ = nullptr;
    EVP_CIPHER_CTX* decryptor_ = nullptr;
    std::optional<PageMac> mac_;
    bool ok_ = false;
};

}  // namespace cipherdb
