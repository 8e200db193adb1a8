#include "parlo_core/crypt.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <openssl/evp.h>

#include "cbcstream/cbc_stream.h"
#include "parlo_core/base62.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"

namespace parlo::common {
namespace {

constexpr std::uint32_t blockSize = cbcstream::kBlockSize;

std::array<std::uint8_t, 16> md5(const void* data, std::size_t size) {
    std::array<std::uint8_t, 16> digest{};
    unsigned int length = 0;
    EVP_Digest(data, size, digest.data(), &length, EVP_md5(), nullptr);
    return digest;
}

}  // namespace

bool Crypt::AES_Encrypt_CBC_128(std::vector<unsigned char>& out, const void* data, std::uint32_t size,
                                const unsigned char* key, const unsigned char* iv) {
    if (size > UINT32_MAX - blockSize) {
        PARLO_LOGE << "aes encrypt input too large. size: " << size;
        return false;
    }
    std::vector<unsigned char> cipher(AES_CBC_128_CipherSize(size));
    if (!AES_Encrypt_CBC_128_Into(cipher.data(), data, size, key, iv)) return false;
    out = std::move(cipher);
    return true;
}

std::size_t Crypt::AES_CBC_128_CipherSize(std::size_t size) {
    return cbcstream::padded_size(size);
}

bool Crypt::AES_Encrypt_CBC_128_Into(unsigned char* out, const void* data, std::size_t size,
                                     const unsigned char* key, const unsigned char* iv) {
    if (cbcstream::encrypt(static_cast<const unsigned char*>(data), size, out, key, iv)) return true;
    PARLO_LOGE << "aes encrypt failed.";
    return false;
}

bool crypt_detail::decryptCbc128(const char* function, std::vector<unsigned char>& out, const void* data,
                                 std::uint32_t size, const unsigned char* key, const unsigned char* iv) {
    if (size == 0 || size % blockSize != 0) {
        PARLO_LOG_AS(log::error, function) << "aes decypt input size error. size: " << size;
        return false;
    }
    std::vector<unsigned char> plain(size);
    if (!cbcstream::decrypt(static_cast<const unsigned char*>(data), size, plain.data(), key, iv)) {
        PARLO_LOG_AS(log::error, function) << "aes decrypt failed.";
        return false;
    }
    const unsigned int pad = plain.back();
    if (pad == 0 || pad > blockSize) {
        PARLO_LOG_AS(log::error, function) << "pkcs7 padding char error. value: " << pad;
        return false;
    }
    for (unsigned int k = 1; k < pad; ++k) {
        const unsigned int value = plain[size - 1 - k];
        if (value != pad) {
            PARLO_LOG_AS(log::error, function) << "pkcs7 padding char error. char: " << pad
                                               << ", index: " << k << ", index value: " << value;
            return false;
        }
    }
    plain.resize(size - pad);
    out = std::move(plain);
    return true;
}

bool Crypt::AES_Decrypt_CBC_128(std::vector<unsigned char>& out, const void* data, std::uint32_t size,
                                const unsigned char* key, const unsigned char* iv) {
    return crypt_detail::decryptCbc128("parlo::common::Crypt::AES_Decrypt_CBC_128", out, data, size, key, iv);
}

std::string Crypt::MD5_Hex(const void* data, std::size_t size, bool upperCase) {
    const auto digest = md5(data, size);
    std::string text = Utils::toHex(digest.data(), digest.size());
    if (!upperCase)
        std::transform(text.begin(), text.end(), text.begin(), [](char c) { return std::tolower(c); });
    return text;
}

std::string Crypt::MD5_Base62(const void* data, std::size_t size) {
    const auto digest = md5(data, size);
    std::string text;
    appendBase62Digits(text, littleEndian64(digest, 8));
    appendBase62Digits(text, littleEndian64(digest, 0));
    return text;
}

}  // namespace parlo::common
