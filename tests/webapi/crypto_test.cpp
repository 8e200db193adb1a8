/*
 * Checks the web API's MD5, hex, AES and RSA helpers with known vectors, round trips and refused
 * input. A round trip alone would miss a mistake that encryption and decryption share, so AES
 * output is also opened by a Python process, and RSA output is opened by the test's own key pair,
 * whose public blob the helper encrypts with.
 */
#include <array>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

#include "crypto_helpers.h"
#include "peers/rsa_key_blob.h"

namespace {

using webapi::Bytes;
using webapi::CUserAgentKey;

// Lends the string's own buffer, so the pointer is good only while the string lives unchanged; a
// temporary made from a literal lasts until the end of the full expression.
const std::uint8_t* bytes_of(const std::string& text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

TEST(WebApiCrypto, Md5AndHexVectors) {
    EXPECT_EQ(webapi::Brindel::Cryption::MD5Str::Digest(bytes_of("abc"), 3),
              "900150983cd24fb0d6963f7d28e17f72");
    const std::uint8_t pair[] = {0x00, 0xAB};
    EXPECT_EQ(webapi::HexEncode(pair, 2), "00ab");

    struct Case {
        const char* text;
        int result;
        Bytes bytes;
    };
    // Either letter case decodes. An odd last digit is dropped with success, so abc gives the
    // single byte AB, while a character that is no hex digit gives -1.
    const Case cases[] = {
        {"00AB", 0, {0x00, 0xAB}}, {"00ab", 0, {0x00, 0xAB}}, {"abc", 0, {0xAB}}, {"0g", -1, {}}, {"", 0, {}},
    };
    for (const Case& c : cases) {
        Bytes out;
        EXPECT_EQ(webapi::HexDecode(c.text, std::strlen(c.text), out), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_EQ(out, c.bytes) << c.text;
        }
    }
}

TEST(WebApiCrypto, AesSizesRoundTripAndRefusals) {
    const std::string key = "0123456789abcdef";
    const std::string vector = "fedcba9876543210";
    for (const size_t length : {0u, 15u, 16u, 33u}) {
        const std::string plain(length, 'p');
        Bytes cipher;
        ASSERT_TRUE(
            CUserAgentKey::AESEncrypt(bytes_of(key), bytes_of(vector), bytes_of(plain), length, cipher));
        // Padding adds 1 to 16 bytes, a whole block when the text already fills its last one: 0
        // and 15 give 16, 16 gives 32, 33 gives 48.
        EXPECT_EQ(cipher.size(), (length / 16 + 1) * 16);
        Bytes back;
        ASSERT_TRUE(
            CUserAgentKey::AESDecrypt(bytes_of(key), bytes_of(vector), cipher.data(), cipher.size(), back));
        EXPECT_EQ(std::string(back.begin(), back.end()), plain);
    }
    Bytes out;
    // Padded cipher text is at least one block long and a multiple of 16, so lengths 0 and 15 are
    // refused.
    EXPECT_FALSE(CUserAgentKey::AESDecrypt(bytes_of(key), bytes_of(vector), bytes_of("x"), 0, out));
    EXPECT_FALSE(CUserAgentKey::AESDecrypt(bytes_of(key), bytes_of(vector), bytes_of(key), 15, out));
    const std::string wrong = "ffffffffffffffff";
    Bytes cipher;
    ASSERT_TRUE(CUserAgentKey::AESEncrypt(bytes_of(key), bytes_of(vector), bytes_of("secret"), 6, cipher));
    // CBC has no integrity check; the wrong key shows only through broken padding. Roughly one
    // wrong key in 256 leaves padding that looks valid, so other values here could make this fail.
    EXPECT_FALSE(
        CUserAgentKey::AESDecrypt(bytes_of(wrong), bytes_of(vector), cipher.data(), cipher.size(), out));
}

// Another implementation reads our cipher text: python3-cryptography's AES-128-CBC and PKCS #7.
TEST(WebApiCrypto, AesCipherTextOpensInPythonCryptography) {
    // Key and vector are 16 bytes each and go unquoted into the shell command below, so they must
    // stay free of blanks and shell characters.
    const std::string key = "k3y-of-the-test!";
    const std::string vector = "vector-16-bytes!";
    const std::string plain = "{\"Param\":\"meeting 42\"}";
    Bytes cipher;
    ASSERT_TRUE(
        CUserAgentKey::AESEncrypt(bytes_of(key), bytes_of(vector), bytes_of(plain), plain.size(), cipher));
    const std::string command =
        "python3 -c \"import sys\n"
        "from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes\n"
        "from cryptography.hazmat.primitives import padding\n"
        "d = Cipher(algorithms.AES(sys.argv[1].encode()), modes.CBC(sys.argv[2].encode())).decryptor()\n"
        "u = padding.PKCS7(128).unpadder()\n"
        "p = u.update(d.update(bytes.fromhex(sys.argv[3])) + d.finalize()) + u.finalize()\n"
        "sys.stdout.write(p.decode())\" " +
        key + " " + vector + " " + webapi::HexEncode(cipher.data(), cipher.size());
    // pclose runs on every way out of the test, and is skipped if popen returned null.
    std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::string output;
    std::array<char, 256> buffer{};
    while (size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe.get()))
        output.append(buffer.data(), read);
    EXPECT_EQ(output, plain);
}

TEST(WebApiCrypto, RsaBlocksFromAPublicKeyBlob) {
    const peers::RsaKeyBlob pair;
    const Bytes blob = pair.blob();
    // A 128-byte block less 11 bytes of PKCS #1 v1.5 padding holds 117 bytes of text; 118 needs a
    // second block, hence 256.
    for (const auto& [length, expected] : {std::pair<size_t, size_t>{34, 128}, {117, 128}, {118, 256}}) {
        const std::string plain(length, 'r');
        Bytes cipher;
        ASSERT_EQ(CUserAgentKey::EncryptWithRSA(bytes_of(plain), length, blob.data(), blob.size(), cipher),
                  1);
        EXPECT_EQ(cipher.size(), expected) << length;
        Bytes back;
        ASSERT_TRUE(pair.decrypt(cipher.data(), cipher.size(), 128, back)) << length;
        EXPECT_EQ(std::string(back.begin(), back.end()), plain) << length;
    }
    Bytes cipher;
    // A blob cut to 60 bytes and one with a changed first byte are refused with the same -4, and
    // neither call leaves anything in cipher.
    Bytes cut(blob.begin(), blob.begin() + 60);
    EXPECT_EQ(CUserAgentKey::EncryptWithRSA(bytes_of("x"), 1, cut.data(), cut.size(), cipher), -4);
    Bytes wrong_type = blob;
    wrong_type[0] = 7;
    EXPECT_EQ(CUserAgentKey::EncryptWithRSA(bytes_of("x"), 1, wrong_type.data(), wrong_type.size(), cipher),
              -4);
    EXPECT_TRUE(cipher.empty());
}

}  // namespace
