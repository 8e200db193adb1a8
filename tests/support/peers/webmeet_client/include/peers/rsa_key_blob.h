#pragma once

#include <cstdint>
#include <memory>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <vector>

namespace peers {

// A fresh RSA key pair of the web meeting client's side: its public key as the public-key blob the
// client sends (type 6, version 2, reserved, algorithm, "RSA1", bit length, exponent, then the
// modulus least significant byte first; numbers little-endian), and PKCS #1 v1.5 decryption.
class RsaKeyBlob {
public:
    using Bytes = std::vector<unsigned char>;

    explicit RsaKeyBlob(unsigned bits = 1024) : key_(EVP_RSA_gen(bits), EVP_PKEY_free) {}

    Bytes blob() const {
        BIGNUM* n = nullptr;
        BIGNUM* e = nullptr;
        EVP_PKEY_get_bn_param(key_.get(), OSSL_PKEY_PARAM_RSA_N, &n);
        EVP_PKEY_get_bn_param(key_.get(), OSSL_PKEY_PARAM_RSA_E, &e);
        Bytes out = {6, 2, 0, 0, 0x00, 0xA4, 0, 0, 'R', 'S', 'A', '1'};
        put_u32(out, static_cast<std::uint32_t>(BN_num_bits(n)));
        put_u32(out, static_cast<std::uint32_t>(BN_get_word(e)));
        Bytes modulus(static_cast<size_t>(BN_num_bytes(n)));
        BN_bn2lebinpad(n, modulus.data(), static_cast<int>(modulus.size()));
        out.insert(out.end(), modulus.begin(), modulus.end());
        BN_free(n);
        BN_free(e);
        return out;
    }

    // Each `block`-byte block decrypted; false when one does not decrypt.
    bool decrypt(const unsigned char* cipher, size_t length, size_t block, Bytes& plain) const {
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
            EVP_PKEY_CTX_new(key_.get(), nullptr), EVP_PKEY_CTX_free);
        plain.clear();
        if (block == 0 || length % block != 0 || EVP_PKEY_decrypt_init(context.get()) <= 0 ||
            EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) <= 0)
            return false;
        for (size_t at = 0; at < length; at += block) {
            Bytes out(block);
            size_t written = out.size();
            if (EVP_PKEY_decrypt(context.get(), out.data(), &written, cipher + at, block) <= 0) return false;
            plain.insert(plain.end(), out.begin(), out.begin() + static_cast<long>(written));
        }
        return true;
    }

private:
    static void put_u32(Bytes& out, std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(value >> shift));
    }

    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_;
};

}  // namespace peers
