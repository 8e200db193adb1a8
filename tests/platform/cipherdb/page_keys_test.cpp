/*
 * Checks key derivation at two levels. First pbkdf2Sha1 is run on fixed inputs and its output
 * compared, as hex text, with known keys, so a fault in the primitive shows up by itself. Then
 * derive_file_keys is compared with two chained OpenSSL calls that spell out the salts, round
 * counts and key sizes a file depends on. A change to one of those parameters fails the second
 * test while the first still passes.
 */
#include "page_keys.h"

#include <array>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <string>
#include <vector>

#include "cipherdb/cipherdb.h"
#include "cipherdb_test_support.h"

namespace cipherdb_test {
namespace {

// Gives a view of the string's own bytes, not a copy, so the string must outlive the pointer; the
// loop below keeps its passphrase and salt in named locals for that reason.
const std::uint8_t* raw(const std::string& text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

// The expected key is hex text, and its length also decides how many bytes are asked for.
struct KdfVector {
    const char* passphrase;
    const char* salt;
    int rounds;
    const char* key;
};

// RFC 6070's PBKDF2-HMAC-SHA1 cases (the one of 16,777,216 rounds left out): one block, and a
// key of two blocks, the second of them cut.
const KdfVector kKdfVectors[] = {
    {"password", "salt", 1, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
    {"password", "salt", 2, "ea600e44311f192490414fa62d3027f05da0c066"},
    {"password", "salt", 4096, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
    {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
     "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
};

TEST(PageKeysTest, MatchesPublishedVectors) {
    for (const KdfVector& vector : kKdfVectors) {
        const std::string passphrase = vector.passphrase;
        const std::string salt = vector.salt;
        // Two hex digits make a byte: 40 digits ask for 20 bytes, one SHA-1 digest, and the last
        // case's 50 digits ask for 25, a full digest plus 5 bytes of the next.
        std::vector<std::uint8_t> key(std::string(vector.key).size() / 2);
        ASSERT_TRUE(cipherdb::pbkdf2Sha1(raw(passphrase), passphrase.size(), raw(salt), salt.size(), vector.rounds,
                                         key.data(), key.size()));
        EXPECT_EQ(hex(key.data(), key.size()), vector.key) << vector.passphrase << ", " << vector.rounds;
    }
}

// A file's keys are the ones OpenSSL's PBKDF2 gives for the store's parameters (the files written
// before rely on them), also for a passphrase longer than a digest block, which HMAC hashes first.
TEST(PageKeysTest, DerivesTheKeysOpenSslDerivesForAFile) {
    const std::array<std::uint8_t, cipherdb::kSaltSize> salt = {0x01, 0x7f, 0x80, 0xff, 0x00, 0x3a, 0x10, 0x20,
                                                                0x30, 0x40, 0x50, 0x60, 0x70, 0x90, 0xa0, 0xb0};
    std::array<std::uint8_t, cipherdb::kSaltSize> macSalt = salt;
    // The MAC key's salt is the file's salt with each byte XORed with 0x3a: 0x01 becomes 0x3b,
    // 0x00 becomes 0x3a, and the 0x3a in the sample becomes 0x00.
    for (auto& byte : macSalt) byte ^= 0x3a;
    // The second passphrase has 65 bytes, one more than SHA-1's 64-byte block.
    for (const std::string& passphrase : {std::string("5F81A457071D51DA9D93E337BB9403B6"), std::string(65, 'k')}) {
        std::uint8_t expectedKey[cipherdb::kKeySize] = {};
        std::uint8_t expectedMacKey[cipherdb::kKeySize] = {};
        ASSERT_EQ(PKCS5_PBKDF2_HMAC(passphrase.data(), static_cast<int>(passphrase.size()), salt.data(),
                                    static_cast<int>(salt.size()), 64000, EVP_sha1(), sizeof expectedKey,
                                    expectedKey),
                  1);
        // The first result, as raw bytes, is the passphrase of this second derivation, so the
        // order is fixed. Its length is passed explicitly because a binary key may contain zero
        // bytes.
        ASSERT_EQ(PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(expectedKey), sizeof expectedKey, macSalt.data(),
                                    static_cast<int>(macSalt.size()), 2, EVP_sha1(), sizeof expectedMacKey,
                                    expectedMacKey),
                  1);
        std::uint8_t key[cipherdb::kKeySize] = {};
        std::uint8_t macKey[cipherdb::kKeySize] = {};
        ASSERT_TRUE(cipherdb::derive_file_keys(passphrase.data(), static_cast<int>(passphrase.size()), salt.data(),
                                               key, macKey));
        EXPECT_EQ(hex(key, sizeof key), hex(expectedKey, sizeof expectedKey)) << passphrase.size() << " bytes";
        EXPECT_EQ(hex(macKey, sizeof macKey), hex(expectedMacKey, sizeof expectedMacKey))
            << passphrase.size() << " bytes";
    }
}

}  // namespace
}  // namespace cipherdb_test
