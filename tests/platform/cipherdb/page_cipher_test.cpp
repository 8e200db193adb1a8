#include "page_cipher.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <optional>
#include <vector>

#include "cipherdb_test_support.h"
#include "page_layout.h"

namespace cipherdb_test {
namespace {

using cipherdb::kPageSize;

// A stored page of random ciphertext, IV and filler under the HMAC OpenSSL's one-shot HMAC gives
// for the file's keys, and the plaintext OpenSSL's one-shot AES-256-CBC gives for its data part.
struct Stored {
    std::vector<std::uint8_t> page = std::vector<std::uint8_t>(kPageSize);
    std::vector<std::uint8_t> plain = std::vector<std::uint8_t>(kPageSize);
};

class PageCipherTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RAND_bytes(salt_, sizeof salt_), 1);
        ASSERT_TRUE(cipherdb::derive_file_keys(kKey.data(), static_cast<int>(kKey.size()), salt_, key_, macKey_));
        cipher_.emplace(reinterpret_cast<const std::uint8_t*>(kKey.data()), kKey.size(), salt_);
        ASSERT_TRUE(cipher_->ok());
    }

    Stored storedPage(std::uint32_t pageNumber) const {
        Stored stored;
        EXPECT_EQ(RAND_bytes(stored.page.data(), kPageSize), 1);
        const int start = cipherdb::dataStart(pageNumber);
        std::uint8_t number[4];
        cipherdb::pageNumberBytes(pageNumber, number);
        std::vector<std::uint8_t> message(stored.page.begin() + start, stored.page.begin() + cipherdb::kMacOffset);
        message.insert(message.end(), number, number + sizeof number);
        unsigned int macLength = 0;
        EXPECT_NE(HMAC(EVP_sha1(), macKey_, sizeof macKey_, message.data(), message.size(),
                       stored.page.data() + cipherdb::kMacOffset, &macLength),
                  nullptr);
        EVP_CIPHER_CTX* aes = EVP_CIPHER_CTX_new();
        int written = 0;
        EXPECT_TRUE(EVP_DecryptInit_ex(aes, EVP_aes_256_cbc(), nullptr, key_,
                                       stored.page.data() + cipherdb::kIvOffset) == 1 &&
                    EVP_CIPHER_CTX_set_padding(aes, 0) == 1 &&
                    EVP_DecryptUpdate(aes, stored.plain.data() + start, &written, stored.page.data() + start,
                                      cipherdb::kDataEnd - start) == 1);
        EVP_CIPHER_CTX_free(aes);
        // What SQLite is handed: page 1's header text and the reserved tail as zeros.
        if (pageNumber == 1) std::memcpy(stored.plain.data(), "SQLite format 3", 16);
        return stored;
    }

    std::uint8_t salt_[cipherdb::kSaltSize];
    std::uint8_t key_[cipherdb::kKeySize];
    std::uint8_t macKey_[cipherdb::kKeySize];
    std::optional<cipherdb::PageCipher> cipher_;
};

// The plaintext OpenSSL gives for page 1 (data behind the salt) and other pages, into another
// buffer and in place, and the context used again for page after page gives it each time.
TEST_F(PageCipherTest, DecryptsAsOpenSslWhereTheMacMatches) {
    for (const std::uint32_t pageNumber : {1u, 2u, 257u, 0x01020304u, 0xffffffffu, 2u}) {
        const Stored stored = storedPage(pageNumber);
        for (const bool inPlace : {false, true}) {
            std::vector<std::uint8_t> out = inPlace ? stored.page : std::vector<std::uint8_t>(kPageSize, 0xee);
            ASSERT_TRUE(cipher_->decrypt(pageNumber, stored.page.data(), out.data()))
                << "page " << pageNumber << (inPlace ? " in place" : "");
            EXPECT_EQ(out, stored.plain) << "page " << pageNumber << (inPlace ? " in place" : "");
        }
    }
}

// A change to any byte the HMAC covers fails the check and leaves no plaintext, as do another
// page number and another key; the filler and page 1's salt are not covered.
TEST_F(PageCipherTest, RefusesWhatTheMacDoesNotCover) {
    struct Case {
        const char* name;
        std::uint32_t pageNumber;
        int changedByte;  // -1: none
        std::uint32_t readAs;
        bool matches;
    };
    const Case cases[] = {
        {"unchanged", 7, -1, 7, true},
        {"first data byte", 7, 0, 7, false},
        {"last data byte", 7, cipherdb::kDataEnd - 1, 7, false},
        {"data byte in the last partial block", 7, 4040, 7, false},
        {"IV byte", 7, cipherdb::kIvOffset + 5, 7, false},
        {"MAC byte", 7, cipherdb::kMacOffset + 19, 7, false},
        {"filler byte", 7, cipherdb::kFillerOffset + 3, 7, true},
        {"another page number", 7, -1, 8, false},
        {"page 1's first data byte", 1, cipherdb::kSaltSize, 1, false},
        {"page 1's salt", 1, 0, 1, true},
    };
    for (const Case& c : cases) {
        Stored stored = storedPage(c.pageNumber);
        if (c.changedByte >= 0) stored.page[c.changedByte] ^= 0x01;
        std::vector<std::uint8_t> out(kPageSize, 0xee);
        EXPECT_EQ(cipher_->decrypt(c.readAs, stored.page.data(), out.data()), c.matches) << c.name;
        if (!c.matches) {
            EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::uint8_t b) { return b == 0; })) << c.name;
        }
    }
    std::uint8_t otherSalt[cipherdb::kSaltSize];
    std::memcpy(otherSalt, salt_, sizeof otherSalt);
    otherSalt[0] ^= 0x80;
    cipherdb::PageCipher other(reinterpret_cast<const std::uint8_t*>(kKey.data()), kKey.size(), otherSalt);
    const Stored stored = storedPage(9);
    std::vector<std::uint8_t> out(kPageSize);
    EXPECT_FALSE(other.decrypt(9, stored.page.data(), out.data()));
}

}  // namespace
}  // namespace cipherdb_test
