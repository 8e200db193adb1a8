/*
 * Turns plain pages into stored ones and back with OpenSSL. The constructor derives both keys and
 * prepares one AES context per direction plus the MAC, so later calls supply just an IV. Writing
 * encrypts first and authenticates the result; reading authenticates before it decrypts. Calls
 * change the shared contexts, so concurrent use of one object needs outside locking.
 */
#include "page_cipher.h"

#include <cstring>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "cipherdb/cipherdb.h"
#include "page_layout.h"

namespace cipherdb {
namespace {

static_assert(kMacSize == PageMac::kSize);
constexpr char kFileHeader[] = "SQLite format 3";  // 16 bytes with its NUL

// Padding is off because the ciphertext must fill exactly the space of the plaintext. Null means
// failure; the caller owns the context.
EVP_CIPHER_CTX* newAes(const std::uint8_t* key, int encrypt) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (ctx && EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, nullptr, encrypt) == 1 &&
        EVP_CIPHER_CTX_set_padding(ctx, 0) == 1)
        return ctx;
    EVP_CIPHER_CTX_free(ctx);
    return nullptr;
}

bool runAes(EVP_CIPHER_CTX* ctx, const std::uint8_t* iv, const std::uint8_t* in, int length,
            std::uint8_t* out) {
    int written = 0;
    // Null cipher and key with -1 keep the context's key and direction; the new IV restarts the
    // CBC chain. Without padding, a length that is no multiple of 16 leaves `written` short and
    // fails.
    return EVP_CipherInit_ex(ctx, nullptr, nullptr, nullptr, iv, -1) == 1 &&
           EVP_CipherUpdate(ctx, out, &written, in, length) == 1 && written == length;
}

}  // namespace

PageCipher::PageCipher(const std::uint8_t* passphrase, std::size_t length, const std::uint8_t* salt) {
    std::memcpy(salt_, salt, kSaltSize);
    std::uint8_t key[kKeySize];
    std::uint8_t macKey[kKeySize];
    // When derivation fails, the contexts and MAC stay empty, which makes `ok_` false.
    if (derive_file_keys(passphrase, static_cast<int>(length), salt_, key, macKey)) {
        encryptor_ = newAes(key, 1);
        decryptor_ = newAes(key, 0);
        mac_.emplace(macKey, kKeySize);
    }
    OPENSSL_cleanse(key, sizeof key);
    OPENSSL_cleanse(macKey, sizeof macKey);
    ok_ = encryptor_ && decryptor_ && mac_ && mac_->ok();
}

PageCipher::~PageCipher() {
    EVP_CIPHER_CTX_free(encryptor_);
    EVP_CIPHER_CTX_free(decryptor_);
    OPENSSL_cleanse(salt_, sizeof salt_);
}

bool PageCipher::pageMac(std::uint32_t pageNumber, const std::uint8_t* stored, std::uint8_t* mac) const {
    const int start = dataStart(pageNumber);
    std::uint8_t number[4];
    // Binding the number makes page 5's bytes fail when they are read as page 6.
    pageNumberBytes(pageNumber, number);
    // Ciphertext and IV lie next to each other in the page; the filler is not covered.
    return mac_->compute(stored + start, kMacOffset - start, number, sizeof number, mac);
}

bool PageCipher::encrypt(std::uint32_t pageNumber, const std::uint8_t* plain, std::uint8_t* out) {
    const int start = dataStart(pageNumber);
    if (pageNumber == 1) std::memcpy(out, salt_, kSaltSize);
    // IV and filler from one call: the random generator's cost is per call.
    std::uint8_t random[kIvSize + kPageSize - kFillerOffset];
    if (RAND_bytes(random, sizeof random) != 1) return false;
    std::memcpy(out + kIvOffset, random, kIvSize);
    std::memcpy(out + kFillerOffset, random + kIvSize, sizeof random - kIvSize);
    // The MAC reads ciphertext and IV from `out`, so it has to come last.
    return runAes(encryptor_, out + kIvOffset, plain + start, kDataEnd - start, out + start) &&
           pageMac(pageNumber, out, out + kMacOffset);
}

bool PageCipher::open(std::uint32_t pageNumber, const std::uint8_t* stored, std::uint8_t* out) {
    const int start = dataStart(pageNumber);
    std::uint8_t mac[kMacSize];
    // The short-circuit order matters in place: decryption would overwrite the ciphertext the MAC
    // needs.
    return pageMac(pageNumber, stored, mac) && CRYPTO_memcmp(mac, stored + kMacOffset, kMacSize) == 0 &&
           runAes(decryptor_, stored + kIvOffset, stored + start, kDataEnd - start, out + start);
}

bool PageCipher::finish(std::uint32_t pageNumber, bool valid, std::uint8_t* out) {
    if (!valid) {
        std::memset(out, 0, kPageSize);
        return false;
    }
    // All 16 bytes, NUL included, replace the salt, so SQLite finds its usual header.
    if (pageNumber == 1) std::memcpy(out, kFileHeader, sizeof kFileHeader);
    std::memset(out + kDataEnd, 0, kReservedBytes);
    return true;
}

bool PageCipher::decrypt(std::uint32_t pageNumber, const std::uint8_t* stored, std::uint8_t* out) {
    return finish(pageNumber, open(pageNumber, stored, out), out);
}

}  // namespace cipherdb
