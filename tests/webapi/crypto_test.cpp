#include <array>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include "crypto_helpers.h"

namespace {

using webapi::Bytes;
using webapi::CUserAgentKey;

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
        EXPECT_EQ(cipher.size(), (length / 16 + 1) * 16);
        Bytes back;
        ASSERT_TRUE(
            CUserAgentKey::AESDecrypt(bytes_of(key), bytes_of(vector), cipher.data(), cipher.size(), back));
        EXPECT_EQ(std::string(back.begin(), back.end()), plain);
    }
    Bytes out;
    EXPECT_FALSE(CUserAgentKey::AESDecrypt(bytes_of(key), bytes_of(vector), bytes_of("x"), 0, out));
    EXPECT_FALSE(CUserAgentKey::AESDecrypt(bytes_of(key), bytes_of(vector), bytes_of(key), 15, out));
    const std::string wrong = "ffffffffffffffff";
    Bytes cipher;
    ASSERT_TRUE(CUserAgentKey::AESEncrypt(bytes_of(key), bytes_of(vector), bytes_of("secret"), 6, cipher));
    EXPECT_FALSE(
        CUserAgentKey::AESDecrypt(bytes_of(wrong), bytes_of(vector), cipher.data(), cipher.size(), out));
}

// Another implementation reads our cipher text: python3-cryptography's AES-128-CBC and PKCS #7.
TEST(WebApiCrypto, AesCipherTextOpensInPythonCryptography) {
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
    std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::string output;
    std::array<char, 256> buffer{};
    while (size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe.get()))
        output.append(buffer.data(), read);
    EXPECT_EQ(output, plain);
}

// A public-key blob of a fresh key pair, as the web meeting client would send it.
struct KeyPair {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{EVP_RSA_gen(1024), EVP_PKEY_free};

    Bytes blob() const {
        BIGNUM* n = nullptr;
        BIGNUM* e = nullptr;
        EVP_PKEY_get_bn_param(key.get(), OSSL_PKEY_PARAM_RSA_N, &n);
        EVP_PKEY_get_bn_param(key.get(), OSSL_PKEY_PARAM_RSA_E, &e);
        const int bits = BN_num_bits(n);
        Bytes out = {6, 2, 0, 0, 0x00, 0xA4, 0, 0, 'R', 'S', 'A', '1'};
        for (const std::uint32_t word :
             {static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(BN_get_word(e))})
            for (int shift = 0; shift < 32; shift += 8)
                out.push_back(static_cast<std::uint8_t>(word >> shift));
        Bytes modulus(bits / 8);
        BN_bn2lebinpad(n, modulus.data(), static_cast<int>(modulus.size()));
        out.insert(out.end(), modulus.begin(), modulus.end());
        BN_free(n);
        BN_free(e);
        return out;
    }

    std::string decrypt(const Bytes& cipher, size_t block) const {
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
            EVP_PKEY_CTX_new(key.get(), nullptr), EVP_PKEY_CTX_free);
        EVP_PKEY_decrypt_init(context.get());
        EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING);
        std::string plain;
        for (size_t at = 0; at < cipher.size(); at += block) {
            Bytes out(block);
            size_t length = out.size();
            if (EVP_PKEY_decrypt(context.get(), out.data(), &length, cipher.data() + at, block) <= 0)
                return "(failed)";
            plain.append(out.begin(), out.begin() + static_cast<long>(length));
        }
        return plain;
    }
};

TEST(WebApiCrypto, RsaBlocksFromAPublicKeyBlob) {
    const KeyPair pair;
    const Bytes blob = pair.blob();
    for (const auto& [length, expected] : {std::pair<size_t, size_t>{34, 128}, {117, 128}, {118, 256}}) {
        const std::string plain(length, 'r');
        Bytes cipher;
        ASSERT_EQ(CUserAgentKey::EncryptWithRSA(bytes_of(plain), length, blob.data(), blob.size(), cipher),
                  1);
        EXPECT_EQ(cipher.size(), expected) << length;
        EXPECT_EQ(pair.decrypt(cipher, 128), plain) << length;
    }
    Bytes cipher;
    Bytes cut(blob.begin(), blob.begin() + 60);
    EXPECT_EQ(CUserAgentKey::EncryptWithRSA(bytes_of("x"), 1, cut.data(), cut.size(), cipher), -4);
    Bytes wrong_type = blob;
    wrong_type[0] = 7;
    EXPECT_EQ(CUserAgentKey::EncryptWithRSA(bytes_of("x"), 1, wrong_type.data(), wrong_type.size(), cipher),
              -4);
    EXPECT_TRUE(cipher.empty());
}

}  // namespace
