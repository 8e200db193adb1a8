#include "cbcstream/cbc_stream.h"

#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <openssl/evp.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// One message through a fresh context of its own; OpenSSL pads when encrypting, and leaves the
// padding in when decrypting, as the stream does.
Bytes alone(bool encrypt, const Bytes& input, const Bytes& key, const unsigned char* iv) {
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  &EVP_CIPHER_CTX_free);
    Bytes output(input.size() + cbcstream::kBlockSize);
    int written = 0, last = 0;
    EXPECT_EQ(EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv, encrypt), 1);
    EXPECT_EQ(EVP_CIPHER_CTX_set_padding(context.get(), encrypt ? 1 : 0), 1);
    EXPECT_EQ(EVP_CipherUpdate(context.get(), output.data(), &written, input.data(),
                               static_cast<int>(input.size())),
              1);
    EXPECT_EQ(EVP_CipherFinal_ex(context.get(), output.data() + written, &last), 1);
    output.resize(static_cast<std::size_t>(written + last));
    return output;
}

Bytes counting(std::size_t size, std::size_t from) {
    Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), static_cast<unsigned char>(from));
    return bytes;
}

}  // namespace

// A thread's messages share one context per direction; each must come out as if it had its own,
// whatever came before it: other keys, other IVs, other lengths, blocks that hold no padding.
TEST(CbcStream, EachMessageOfAThreadIsCipheredAsIfAlone) {
    const Bytes session_key = counting(16, 0x30);
    const Bytes other_key = counting(16, 0x90);
    const Bytes zero_iv(16, 0);
    const Bytes other_iv = counting(16, 7);
    const struct {
        const Bytes* key;
        const Bytes* iv;
        std::size_t size;
    } messages[] = {{&session_key, &zero_iv, 5},    {&session_key, &zero_iv, 48},
                    {&session_key, &other_iv, 16},  {&other_key, &zero_iv, 0},
                    {&other_key, &zero_iv, 33},     {&session_key, &zero_iv, 17},
                    {&session_key, &other_iv, 100}, {&session_key, &zero_iv, 5}};
    for (std::size_t i = 0; i < std::size(messages); ++i) {
        const auto& m = messages[i];
        const Bytes plain = counting(m.size, i);
        Bytes cipher(cbcstream::padded_size(plain.size()));
        ASSERT_TRUE(
            cbcstream::encrypt(plain.data(), plain.size(), cipher.data(), m.key->data(), m.iv->data()));
        EXPECT_EQ(cipher, alone(true, plain, *m.key, m.iv->data())) << i;

        Bytes back(cipher.size());
        ASSERT_TRUE(
            cbcstream::decrypt(cipher.data(), cipher.size(), back.data(), m.key->data(), m.iv->data()));
        EXPECT_EQ(back, alone(false, cipher, *m.key, m.iv->data())) << i;
        EXPECT_EQ(Bytes(back.begin(), back.begin() + static_cast<std::ptrdiff_t>(plain.size())), plain) << i;

        // The last block alone, chained from the block before it: the message's tail.
        const unsigned char* tail_iv = cipher.size() > 16 ? cipher.data() + cipher.size() - 32 : m.iv->data();
        const Bytes tail(cipher.end() - 16, cipher.end());
        Bytes tail_back(16);
        ASSERT_TRUE(cbcstream::decrypt(tail.data(), 16, tail_back.data(), m.key->data(), tail_iv));
        EXPECT_EQ(tail_back, alone(false, tail, *m.key, tail_iv)) << i;

        // Blocks that decrypt to no valid padding: the stream leaves the padding to its caller, and
        // goes on unharmed with the next message.
        const Bytes garbled = counting(32, i * 3);
        Bytes garbled_back(32);
        ASSERT_TRUE(cbcstream::decrypt(garbled.data(), 32, garbled_back.data(), m.key->data(), m.iv->data()));
        EXPECT_EQ(garbled_back, alone(false, garbled, *m.key, m.iv->data())) << i;
    }
}
