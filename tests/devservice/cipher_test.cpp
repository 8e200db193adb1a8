#include "peers/loopback/cipher.h"

#include <gtest/gtest.h>
#include <memory>
#include <openssl/evp.h>

namespace {

// One packet through a context of its own, OpenSSL padding and checking it.
std::optional<std::string> alone(bool encrypt, std::string_view input, std::string_view key,
                                 std::string_view iv) {
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  &EVP_CIPHER_CTX_free);
    const auto bytes = [](std::string_view text) {
        return reinterpret_cast<const unsigned char*>(text.data());
    };
    std::string output(input.size() + 16, '\0');
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0, last = 0;
    if (EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, bytes(key), bytes(iv), encrypt) != 1 ||
        EVP_CipherUpdate(context.get(), out, &written, bytes(input), static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), out + written, &last) != 1)
        return std::nullopt;
    output.resize(static_cast<std::size_t>(written + last));
    return output;
}

std::string counting(std::size_t size, char from) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>(from + static_cast<char>(i));
    return text;
}

}  // namespace

// A thread's packets share one cipher context per direction; each must come out as if it had its
// own, whatever came before it: other keys, other IVs, other lengths, a refused packet.
TEST(LoopbackCipher, EachPacketOfAThreadIsCipheredAsIfAlone) {
    const std::string session_key = "0123456789ABCDEF";
    const std::string other_key = "FEDCBA9876543210";
    const std::string zero_iv(16, '\0');
    const struct {
        const std::string* key;
        const std::string* iv;
        std::size_t size;
    } packets[] = {{&session_key, &zero_iv, 5},      {&session_key, &zero_iv, 48},
                   {&session_key, &session_key, 16}, {&other_key, &zero_iv, 0},
                   {&other_key, &zero_iv, 33},       {&session_key, &zero_iv, 17},
                   {&session_key, &other_key, 100},  {&session_key, &zero_iv, 5}};
    for (std::size_t i = 0; i < std::size(packets); ++i) {
        const auto& p = packets[i];
        const std::string plain = counting(p.size, static_cast<char>(i));
        const std::string cipher = loopback::aes128_cbc_encrypt(plain, *p.key, *p.iv);
        EXPECT_EQ(cipher, alone(true, plain, *p.key, *p.iv)) << i;
        EXPECT_EQ(loopback::aes128_cbc_decrypt(cipher, *p.key, *p.iv), plain) << i;
        // The last block alone, chained from the block before it: the packet's tail.
        const std::string_view tail_iv = cipher.size() > 16
                                             ? std::string_view(cipher).substr(cipher.size() - 32, 16)
                                             : std::string_view(*p.iv);
        EXPECT_EQ(loopback::aes128_cbc_decrypt(std::string_view(cipher).substr(cipher.size() - 16), *p.key,
                                               tail_iv),
                  alone(false, std::string_view(cipher).substr(cipher.size() - 16), *p.key, tail_iv))
            << i;
        // Blocks whose padding does not hold are refused as OpenSSL refuses them, and leave the
        // next packet unharmed.
        const std::string garbled = counting(32, static_cast<char>(i));
        EXPECT_EQ(loopback::aes128_cbc_decrypt(garbled, *p.key, *p.iv), alone(false, garbled, *p.key, *p.iv))
            << i;
    }
}

// Padding bytes out of range or unequal are refused; a whole block of padding is taken off.
TEST(LoopbackCipher, PaddingIsCheckedAsPkcs7) {
    const std::string key = "0123456789ABCDEF";
    const std::string iv(16, '\0');
    const auto encrypted_block = [&](std::string block) {
        return alone(true, block, key, iv)->substr(0, 16);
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
