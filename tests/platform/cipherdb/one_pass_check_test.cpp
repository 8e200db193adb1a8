/*
 * Compares the combined MAC check and decryption of a page with OpenSSL as an independent
 * reference. The fixture draws random keys and builds stored pages whose HMAC and expected
 * plaintext come from OpenSSL; the tests hand these pages to the check, unchanged or with one
 * byte, page number or key altered, and compare verdict and output. Pages are opened one at a time
 * and then in groups of growing size. On a processor without the needed instructions the tests are
 * skipped.
 */
#include "one_pass_check.h"

#include <cstring>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <vector>

#include "page_layout.h"

namespace cipherdb_test {
namespace {

using cipherdb::kPageSize;

// A stored page of random ciphertext, IV and filler under the HMAC OpenSSL computes, and the
// plaintext OpenSSL's AES-256-CBC gives for its data part.
struct Stored {
    std::vector<std::uint8_t> page = std::vector<std::uint8_t>(kPageSize);
    std::vector<std::uint8_t> plain = std::vector<std::uint8_t>(kPageSize);
};

// Both keys are drawn anew for each test and shared by storedPage and the check under test, so a
// page verifies only when the two agree on the layout and on what the HMAC covers.
class OnePassCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the tests can use the check
        // without asking again.
        if (!cipherdb::OnePassCheck::available()) GTEST_SKIP() << "no SHA and AES instructions";
        ASSERT_EQ(RAND_bytes(key_, sizeof key_), 1);
        ASSERT_EQ(RAND_bytes(macKey_, sizeof macKey_), 1);
    }

    // Works backwards from the ciphertext: random bytes fill the page, the HMAC then replaces
    // those at the MAC's place, and decrypting the data part gives the plaintext to expect. Any
    // whole number of blocks is valid CBC input, so no encryption is needed. The value returned
    // rules out ASSERT macros here, hence EXPECT.
    Stored storedPage(std::uint32_t pageNumber) const {
        Stored stored;
        EXPECT_EQ(RAND_bytes(stored.page.data(), kPageSize), 1);
        const int start = cipherdb::dataStart(pageNumber);
        std::uint8_t number[4];
        cipherdb::pageNumberBytes(pageNumber, number);
        // The HMAC runs over the data and the IV behind it, up to the MAC itself, followed by the
        // four bytes of the page number. On page 1 it starts behind the salt.
        std::vector<std::uint8_t> message(stored.page.begin() + start, stored.page.begin() + cipherdb::kMacOffset);
        message.insert(message.end(), number, number + sizeof number);
        unsigned int macLength = 0;
        EXPECT_NE(HMAC(EVP_sha1(), macKey_, sizeof macKey_, message.data(), message.size(),
                       stored.page.data() + cipherdb::kMacOffset, &macLength),
                  nullptr);
        // With padding on, OpenSSL would hold back the last block in EVP_DecryptUpdate and expect
        // padding bytes in it. Turned off, this one call writes the whole data part and no final
        // call is needed.
        EVP_CIPHER_CTX* aes = EVP_CIPHER_CTX_new();
        int written = 0;
        EXPECT_TRUE(EVP_DecryptInit_ex(aes, EVP_aes_256_cbc(), nullptr, key_,
                                       stored.page.data() + cipherdb::kIvOffset) == 1 &&
                    EVP_CIPHER_CTX_set_padding(aes, 0) == 1 &&
                    EVP_DecryptUpdate(aes, stored.plain.data() + start, &written, stored.page.data() + start,
                                      cipherdb::kDataEnd - start) == 1);
        EVP_CIPHER_CTX_free(aes);
        return stored;
    }

    std::uint8_t key_[cipherdb::kKeySize];
    std::uint8_t macKey_[cipherdb::kKeySize];
};

// The same plaintext as OpenSSL for page 1 (data behind the salt) and other pages, written into
// another buffer and in place, with the salt and reserved tail left alone.
TEST_F(OnePassCheckTest, DecryptsAsOpenSslWhereTheMacMatches) {
    const cipherdb::PageMac mac(macKey_, sizeof macKey_);
    const cipherdb::OnePassCheck check(key_, mac);
    // 0x01020304 has four different bytes, so taking the page number in another byte order than
    // pageNumberBytes would fail the MAC; 257 needs more than the lowest byte.
    for (const std::uint32_t pageNumber : {1u, 2u, 257u, 0x01020304u, 0xffffffffu}) {
        const Stored stored = storedPage(pageNumber);
        const int start = cipherdb::dataStart(pageNumber);
        for (const bool inPlace : {false, true}) {
            std::vector<std::uint8_t> out = inPlace ? stored.page : std::vector<std::uint8_t>(kPageSize, 0xee);
            // Kept to show writes outside the data part: the bytes before `start` and from
            // kDataEnd on must still equal this copy after the call.
            const std::vector<std::uint8_t> before = out;
            ASSERT_TRUE(check.open(pageNumber, stored.page.data(), out.data()))
                << "page " << pageNumber << (inPlace ? " in place" : "");
            EXPECT_TRUE(std::equal(out.begin() + start, out.begin() + cipherdb::kDataEnd,
                                   stored.plain.begin() + start))
                << "page " << pageNumber << (inPlace ? " in place" : "");
            EXPECT_TRUE(std::equal(out.begin(), out.begin() + start, before.begin()));
            EXPECT_TRUE(std::equal(out.begin() + cipherdb::kDataEnd, out.end(), before.begin() + cipherdb::kDataEnd));
        }
    }
}

// A change to any byte the HMAC covers fails the check, as does another page number or key; the
// filler is not covered.
TEST_F(OnePassCheckTest, RefusesWhatTheMacDoesNotCover) {
    const cipherdb::PageMac mac(macKey_, sizeof macKey_);
    const cipherdb::OnePassCheck check(key_, mac);
    struct Case {
        const char* name;
        std::uint32_t pageNumber;
        int changedByte;  // -1: none
        std::uint32_t readAs;
        bool matches;
    };
    // For page 7 opened as 8 no byte differs, yet the HMAC was made with the number 7 at its end,
    // so the check must refuse it.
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
        // Changed only after storedPage has computed the HMAC, so the page still carries the MAC
        // of its former bytes.
        if (c.changedByte >= 0) stored.page[c.changedByte] ^= 0x01;
        std::vector<std::uint8_t> out(kPageSize);
        EXPECT_EQ(check.open(c.readAs, stored.page.data(), out.data()), c.matches) << c.name;
    }
    std::uint8_t otherKey[cipherdb::kKeySize];
    std::memcpy(otherKey, macKey_, sizeof otherKey);
    // One flipped bit in the MAC key is the only difference; the AES key stays right, so the
    // refusal comes from the MAC.
    otherKey[0] ^= 0x80;
    const cipherdb::PageMac otherMac(otherKey, sizeof otherKey);
    const cipherdb::OnePassCheck other(key_, otherMac);
    const Stored stored = storedPage(9);
    std::vector<std::uint8_t> out(kPageSize);
    EXPECT_FALSE(other.open(9, stored.page.data(), out.data()));
}

// Pages checked side by side give each its own verdict and plaintext, whatever their number, and
// a changed page among them fails alone.
TEST_F(OnePassCheckTest, PagesSideBySideGiveEachItsOwnVerdict) {
    const cipherdb::PageMac mac(macKey_, sizeof macKey_);
    const cipherdb::OnePassCheck check(key_, mac);
    // Runs from a single page to one more than two full sets of lanes, so partly filled, full and
    // left-over sets all occur. For each count, every position is changed once, and -1 changes
    // none.
    for (int count = 1; count <= 2 * cipherdb::OnePassCheck::kLanes + 1; ++count) {
        for (int changed = -1; changed < count; ++changed) {
            std::vector<std::uint32_t> numbers;
            std::vector<Stored> pages;
            for (int i = 0; i < count; ++i) {
                // Page 1 goes in second place because its data starts later than that of its
                // neighbours: three pages get the numbers 40, 1 and 42, so lanes of unequal length
                // run together.
                numbers.push_back(static_cast<std::uint32_t>(i == 1 ? 1 : 40 + i));
                pages.push_back(storedPage(numbers.back()));
            }
            if (changed >= 0) pages[changed].page[100] ^= 0x20;
            std::vector<const std::uint8_t*> stored;
            std::vector<std::vector<std::uint8_t>> outs(count, std::vector<std::uint8_t>(kPageSize));
            std::vector<std::uint8_t*> out;
            for (int i = 0; i < count; ++i) {
                stored.push_back(pages[i].page.data());
                out.push_back(outs[i].data());
            }
            // Sized for the largest count and all false at first, so a match has to be written by
            // the call.
            bool matches[2 * cipherdb::OnePassCheck::kLanes + 1] = {};
            check.openPages(count, numbers.data(), stored.data(), out.data(), matches);
            for (int i = 0; i < count; ++i) {
                EXPECT_EQ(matches[i], i != changed) << count << " pages, page " << i << ", changed " << changed;
                const int start = cipherdb::dataStart(numbers[i]);
                // The output for a refused page is not compared; only its verdict counts.
                if (i == changed) continue;
                EXPECT_TRUE(std::equal(outs[i].begin() + start, outs[i].begin() + cipherdb::kDataEnd,
                                       pages[i].plain.begin() + start))
                    << count << " pages, page " << i;
            }
        }
    }
}

}  // namespace
}  // namespace cipherdb_test
