#include "peers/loopback/cipher.h"

#include <gtest/gtest.h>
#include <memory>
#include <openssl/evp.h>

namespace {

// One block through a context of its own, OpenSSL padding it.
std::string encrypted_alone(std::string_view block, std::string_view key, std::string_view iv) {
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  &EVP_CIPHER_CTX_free);
    const auto bytes = [](std::string_view text) {
        return reinterpret_cast<const unsigned char*>(text.data());
    };
    std::string output(block.size() + 16, '\0');
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0, last = 0;
    EXPECT_EQ(EVP_EncryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, bytes(key), bytes(iv)), 1);
    EXPECT_EQ(EVP_EncryptUpdate(context.get(), out, &written, bytes(block), static_cast<int>(block.size())),
              1);
    EXPECT_EQ(EVP_EncryptFinal_ex(context.get(), out + written, &last), 1);
    output.resize(static_cast<std::size_t>(written + last));
    return output;
}

std::string counting(std::size_t size, char from) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>(from + static_cast<char>(i));
    return text;
}

}  // namespace

// Padding bytes out of range or unequal are refused; a whole block of padding is taken off.
TEST(LoopbackCipher, PaddingIsCheckedAsPkcs7) {
    const std::string key = "0123456789ABCDEF";
    const std::string iv(16, '\0');
    const auto encrypted_block = [&](std::string block) {
        return encrypted_alone(block, key, iv).substr(0, 16);
    };
    const struct {
        std::string last_block;
        std::optional<std::string> plain;
    } cases[] = {{std::string(15, 'a') + '\x01', std::string(15, 'a')},
                 {std::string(16, '\x10'), std::string()},
                 {std::string(14, 'a') + "\x03\x02", std::nullopt},
                 {std::string(15, 'a') + '\x00', std::nullopt},
                 {std::string(15, 'a') + '\x11', std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(loopback::aes128_cbc_decrypt(encrypted_block(c.last_block), key, iv), c.plain)
            << c.last_block;
}

// The service's own checks before the stream: keys and IVs of 16 bytes, whole blocks to decrypt.
TEST(LoopbackCipher, RoundTripsAndRefusesWrongSizes) {
    const std::string key = "0123456789ABCDEF";
    const std::string iv = counting(16, 'a');
    const std::string plain = counting(33, 'A');
    const std::string cipher = loopback::aes128_cbc_encrypt(plain, key, iv);
    EXPECT_EQ(cipher, encrypted_alone(plain, key, iv));
    EXPECT_EQ(loopback::aes128_cbc_decrypt(cipher, key, iv), plain);

    EXPECT_EQ(loopback::aes128_cbc_encrypt(plain, key.substr(0, 15), iv), "");
    EXPECT_EQ(loopback::aes128_cbc_encrypt(plain, key, iv + 'x'), "");

    // Appended behind what the output holds; a refusal leaves it as it was.
    std::string out = "head";
    EXPECT_TRUE(loopback::aes128_cbc_encrypt_append(out, plain, key, iv));
    EXPECT_EQ(out, "head" + cipher);
    EXPECT_FALSE(loopback::aes128_cbc_encrypt_append(out, plain, key.substr(0, 15), iv));
    EXPECT_EQ(out, "head" + cipher);
    EXPECT_EQ(loopback::aes128_cbc_decrypt(cipher, key + 'x', iv), std::nullopt);
    EXPECT_EQ(loopback::aes128_cbc_decrypt(cipher, key, iv.substr(0, 15)), std::nullopt);
    EXPECT_EQ(loopback::aes128_cbc_decrypt("", key, iv), std::nullopt);
    EXPECT_EQ(loopback::aes128_cbc_decrypt(std::string_view(cipher).substr(0, 20), key, iv), std::nullopt);
}
