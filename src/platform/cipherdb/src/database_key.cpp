/*
 * Keeps a passphrase and one page cipher derived from it, made when a cipher is first asked for
 * and not when the passphrase is set. cipher finds the salt in the file itself, while
 * cipherForSalt follows a salt its caller has read. Both end in derive, which destroys the cached
 * cipher first, so a pointer handed out earlier must not be used after it.
 */
#include "database_key.h"

#include <cstring>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include "cipherdb/cipherdb.h"
#include "page_buffer.h"

namespace cipherdb {

DatabaseKey::~DatabaseKey() {
    if (!passphrase_.empty()) OPENSSL_cleanse(passphrase_.data(), passphrase_.size());
}

int DatabaseKey::setPassphrase(const void* passphrase, int length) {
    if (hasPassphrase() || length <= 0) return SQLITE_MISUSE;
    const auto* bytes = static_cast<const std::uint8_t*>(passphrase);
    passphrase_.assign(bytes, bytes + length);
    return SQLITE_OK;
}

int DatabaseKey::derive(const std::uint8_t* salt, PageCipher** out) {
    if (!hasPassphrase()) return SQLITE_NOTADB;
    cipher_.reset();
    auto fresh = std::make_unique<PageCipher>(passphrase_.data(), passphrase_.size(), salt);
    if (!fresh->ok()) return SQLITE_NOMEM;
    cipher_ = std::move(fresh);
    *out = cipher_.get();
    return SQLITE_OK;
}

int DatabaseKey::cipher(PageCipher** out) {
    if (cipher_) {
        *out = cipher_.get();
        return SQLITE_OK;
    }
    std::uint8_t salt[kSaltSize];
    int rc = databaseFile_->pMethods->xRead(databaseFile_, salt, kSaltSize, 0);
    // A file under 16 bytes has no full salt, so a random one is drawn; once derived, the cached
    // cipher keeps the next call from drawing another.
    if (rc == SQLITE_IOERR_SHORT_READ) rc = RAND_bytes(salt, kSaltSize) == 1 ? SQLITE_OK : SQLITE_NOMEM;
    return rc == SQLITE_OK ? derive(salt, out) : rc;
}

int DatabaseKey::cipherForSalt(const std::uint8_t* salt, PageCipher** out) {
    if (cipher_ && std::memcmp(cipher_->salt(), salt, kSaltSize) == 0) {
        *out = cipher_.get();
        return SQLITE_OK;
    }
    return derive(salt, out);
}

bool DatabaseKey::confirmed() {
    if (confirmed_) return true;
    PageBuffer stored;
    PageBuffer plain;
    PageCipher* pageCipher = nullptr;
    // Only success is remembered: after a failure the next call tries page 1 again. A changed salt
    // there replaces the cached cipher.
    confirmed_ = databaseFile_->pMethods->xRead(databaseFile_, stored.data(), kPageSize, 0) == SQLITE_OK &&
                 cipherForSalt(stored.data(), &pageCipher) == SQLITE_OK &&
                 pageCipher->decrypt(1, stored.data(), plain.data());
    return confirmed_;
}

}  // namespace cipherdb
