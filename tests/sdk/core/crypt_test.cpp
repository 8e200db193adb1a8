/*
 * Checks the AES-128-CBC and MD5 functions of Crypt, and their counterparts in parlo::utils,
 * against published vectors, round trips and deliberately broken padding. The broken ciphertexts
 * are made with the encryption function itself, so the error test relies on the known-answer test
 * for its meaning. Captured log records show which check refused an input and under which function
 * name it was reported.
 */
#include "parlo_core/crypt.h"

#include <gtest/gtest.h>
#include <numeric>

#include "parlo/utils.h"
#include "parlo_core/log_capture.h"
#include "rfc1321_suite.h"

using parlo::common::Crypt;

namespace {

// Takes two digits per byte and expects an even number of them: a single digit left over would
// become a byte of its own.
std::vector<unsigned char> fromHex(const std::string& hex) {
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

const auto nistKey = fromHex("2b7e151628aed2a6abf7158809cf4f3c");
const auto nistIv = fromHex("000102030405060708090a0b0c0d0e0f");

// A ciphertext block that decrypts (under the NIST key and IV) to exactly `plain`: the first
// block of the padded encryption of those 16 bytes.
std::vector<unsigned char> blockDecryptingTo(const std::vector<unsigned char>& plain) {
    std::vector<unsigned char> cipher;
    // Sixteen bytes encrypt to 32, the second block being padding only. In CBC the first block
    // doesn't depend on what follows, so it can be cut off and used alone, and its plain text is
    // then read as if it ended in padding.
    Crypt::AES_Encrypt_CBC_128(cipher, plain.data(), 16, nistKey.data(), nistIv.data());
    cipher.resize(16);
    return cipher;
}

}  // namespace

// NIST SP 800-38A, F.2.1 CBC-AES128: the padding adds one block after the four known ones.
TEST(Aes128Cbc, KnownAnswers) {
    const auto plain = fromHex(
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const auto expected = fromHex(
        "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
        "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7");
    // CBC code often advances the IV in place. The copy shows that the caller's IV is left alone.
    const auto ivBefore = nistIv;
    std::vector<unsigned char> cipher;
    ASSERT_TRUE(Crypt::AES_Encrypt_CBC_128(cipher, plain.data(), 64, nistKey.data(), nistIv.data()));
    // 64 bytes are already whole blocks, so a full block of padding follows: 64 + 16 = 80.
    ASSERT_EQ(cipher.size(), 80u);
    EXPECT_EQ(std::vector<unsigned char>(cipher.begin(), cipher.begin() + 64), expected);
    EXPECT_EQ(nistIv, ivBefore);

    std::vector<unsigned char> back;
    ASSERT_TRUE(Crypt::AES_Decrypt_CBC_128(back, cipher.data(), 80, nistKey.data(), nistIv.data()));
    EXPECT_EQ(back, plain);
}

TEST(Aes128Cbc, PaddedLengthsAndRoundTrips) {
    std::vector<unsigned char> input(40);
    // The values 1 to 40 are all different, so a lost or swapped byte shows up.
    std::iota(input.begin(), input.end(), 1);
    for (std::uint32_t size = 0; size <= 40; ++size) {
        std::vector<unsigned char> cipher, back;
        parlo::utils::AESEncryptCBC128(cipher, input.data(), size, nistKey.data(), nistIv.data());
        // Rounds down to whole blocks and adds one: 0 gives 16, 15 gives 16, 16 gives 32 and 40
        // gives 48.
        EXPECT_EQ(cipher.size(), size - size % 16 + 16) << size;
        ASSERT_TRUE(parlo::utils::AESDecryptCBC128(back, cipher.data(), static_cast<unsigned>(cipher.size()),
                                                   nistKey.data(), nistIv.data()));
        EXPECT_EQ(back, std::vector<unsigned char>(input.begin(), input.begin() + size)) << size;
    }
}

TEST(Aes128Cbc, PaddingAndSizeErrorsLeaveOutputUntouched) {
    // Fills the front with 0x41 up to 16 bytes: {7, 2} becomes fourteen 0x41, then 7 and 2. The
    // last byte 2 claims two bytes of padding, but the one before it is 7.
    auto blockEnding = [](std::vector<unsigned char> tail) {
        std::vector<unsigned char> plain(16 - tail.size(), 0x41);
        plain.insert(plain.end(), tail.begin(), tail.end());
        return blockDecryptingTo(plain);
    };
    // The index in the messages counts from the end, starting at 0. For {5, 3, 3} the last byte
    // asks for three bytes of 3; indexes 0 and 1 fit, and index 2 holds 5. Values 0 and 17 are
    // outside 1 to 16 and are refused before any comparison.
    const struct {
        const char* name;
        std::vector<unsigned char> cipher;
        const char* log;
    } cases[] = {
        {"empty input", {}, "aes decypt input size error. size: 0"},
        {"20 bytes", std::vector<unsigned char>(20, 1), "aes decypt input size error. size: 20"},
        {"last byte 0", blockEnding({0}), "pkcs7 padding char error. value: 0"},
        {"last byte 17", blockEnding({17}), "pkcs7 padding char error. value: 17"},
        {"3 3 5 from the end", blockEnding({5, 3, 3}),
         "pkcs7 padding char error. char: 3, index: 2, index value: 5"},
        {"2 then 7", blockEnding({7, 2}), "pkcs7 padding char error. char: 2, index: 1, index value: 7"},
        {"16 with one 15", blockEnding({15, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16}),
         "pkcs7 padding char error. char: 16, index: 15, index value: 15"},
    };
    parlo::log::CapturingAppender capture;
    for (const auto& c : cases) {
        capture.clear();
        // Content set beforehand shows whether a failed call clears or partly fills the output.
        std::vector<unsigned char> out{9, 9};
        EXPECT_FALSE(Crypt::AES_Decrypt_CBC_128(
            out, c.cipher.data(), static_cast<std::uint32_t>(c.cipher.size()), nistKey.data(), nistIv.data()))
            << c.name;
        EXPECT_EQ(out, (std::vector<unsigned char>{9, 9})) << c.name;
        const auto records = capture.records();
        ASSERT_EQ(records.size(), 1u) << c.name;
        EXPECT_EQ(records[0].message, c.log) << c.name;
        EXPECT_EQ(records[0].function, "parlo::common::Crypt::AES_Decrypt_CBC_128");
    }
    capture.clear();
    std::vector<unsigned char> out;
    // Uses the "last byte 0" case again: the counterpart in parlo::utils must report the error
    // under its own name, not that of Crypt.
    EXPECT_FALSE(
        parlo::utils::AESDecryptCBC128(out, cases[2].cipher.data(), 16, nistKey.data(), nistIv.data()));
    ASSERT_EQ(capture.records().size(), 1u);
    EXPECT_EQ(capture.records()[0].function, "parlo::utils::AESDecryptCBC128");
}

TEST(Md5, HexAndBase62Vectors) {
    for (const Rfc1321Case& c : rfc1321_suite) {
        const std::string input = c.input;
        std::string upper = c.digest;
        // toupper is undefined for negative values other than EOF, hence the cast to unsigned
        // char.
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(Crypt::MD5_Hex(input.data(), input.size(), false), c.digest);
        EXPECT_EQ(Crypt::MD5_Hex(input.data(), input.size(), true), upper);
        EXPECT_EQ(parlo::utils::MD5Encrypt(input.data(), static_cast<int>(input.size()), true),
                  std::wstring(upper.begin(), upper.end()));
    }
    // Eight digits of digest bytes 8-15, then eight of bytes 0-7, least significant first.
    const struct {
        std::string input;
        const char* base62;
    } base62Cases[] = {
        {"", "bypyrUhQ00ZLPhPZ"}, {"abc", "sY3xtEceOE3DV0mD"}, {"message digest", "gmYum4zMRLKx7ZFt"}};
    for (const auto& c : base62Cases) EXPECT_EQ(Crypt::MD5_Base62(c.input.data(), c.input.size()), c.base62);
}
