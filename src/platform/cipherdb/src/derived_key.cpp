/*
 * Runs the slow key derivation ahead of an open, so that the finished cipher can be handed over
 * later. derive_key reads the salt from the file without SQLite and gives null when it cannot get
 * one. take gives the cipher up only if passphrase and salt still match, since the file may have
 * changed in between.
 */
#include "derived_key.h"

#include <cstring>
#include <fcntl.h>
#include <openssl/crypto.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cipherdb/cipherdb.h"

namespace cipherdb {
namespace {

constexpr char kPlainHeader[] = "SQLite format 3";  // 16 bytes with its NUL

// The salt at the start of an encrypted database's file; false when the file holds none yet.
bool readSalt(const char* path, std::uint8_t* salt) {
    const int file = ::open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) return false;
    struct stat status {};
    // A file shorter than one page, say 4095 bytes, counts as having no salt.
    const bool read = ::fstat(file, &status) == 0 && status.st_size >= kPageSize &&
                      ::pread(file, salt, kSaltSize, 0) == kSaltSize;
    ::close(file);
    // An unencrypted SQLite database has this header where an encrypted one has its salt.
    return read && std::memcmp(salt, kPlainHeader, kSaltSize) != 0;
}

}  // namespace

DerivedKey::DerivedKey(const std::uint8_t* passphrase, std::size_t length, std::unique_ptr<PageCipher> cipher)
    : passphrase_(passphrase, passphrase + length), cipher_(std::move(cipher)) {}

DerivedKey::~DerivedKey() {
    OPENSSL_cleanse(passphrase_.data(), passphrase_.size());
}

std::unique_ptr<PageCipher> DerivedKey::take(const std::vector<std::uint8_t>& passphrase,
                                             const std::uint8_t* salt) {
    // Sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
    // buffers.
    const bool same = cipher_ && passphrase.size() == passphrase_.size() &&
                      CRYPTO_memcmp(passphrase.data(), passphrase_.data(), passphrase.size()) == 0 &&
                      std::memcmp(cipher_->salt(), salt, kSaltSize) == 0;
    if (!same) return nullptr;
    // The move empties cipher_, so a second take gives null; after a mismatch it stays for another
    // try.
    return std::move(cipher_);
}

void DerivedKeyRelease::operator()(DerivedKey* derived) const {
    delete derived;
}

DerivedKeyPtr derive_key(const char* path, const void* key, int keyLength) {
    std::uint8_t salt[kSaltSize];
    if (path == nullptr || key == nullptr || keyLength <= 0 || !readSalt(path, salt)) return nullptr;
    const auto* passphrase = static_cast<const std::uint8_t*>(key);
    auto cipher = std::make_unique<PageCipher>(passphrase, static_cast<std::size_t>(keyLength), salt);
    OPENSSL_cleanse(salt, sizeof salt);
    if (!cipher->ok()) return nullptr;
    return DerivedKeyPtr(new DerivedKey(passphrase, static_cast<std::size_t>(keyLength), std::move(cipher)));
}

}  // namespace cipherdb
