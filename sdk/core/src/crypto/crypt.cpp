#include "parlo_core/crypt.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <openssl/evp.h>

#include "parlo_core/base62.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"

namespace parlo::common {
namespace {

constexpr std::uint32_t blockSize = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// AES-128-CBC fetched from the provider once: the built-in EVP_aes_128_cbc() is fetched anew at
// every initialisation, which costs more than encrypting a packet. Kept for the process's life.
const EVP_CIPHER* aes128cbc() {
    static const EVP_CIPHER* const cipher = [] {
        const EVP_CIPHER* fetched = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
        return fetched ? fetched : EVP_aes_128_cbc();
    }();
    return cipher;
}

// One context per thread and direction, set up with the cipher once: a new context costs an
// allocation and the provider's set-up at every packet, more than the packet's encryption.
// Each use gives the key and IV anew, so nothing of the last packet carries over.
EVP_CIPHER_CTX* threadContext(bool encrypt) {
    thread_local const CipherContext encrypting(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    thread_local const CipherContext decrypting(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    thread_local bool encryptingReady = false;
    thread_local bool decryptingReady = false;
    EVP_CIPHER_CTX* const context = encrypt ? encrypting.get() : decrypting.get();
    bool& ready = encrypt ? encryptingReady : decryptingReady;
    if (context && !ready)
        ready = EVP_CipherInit_ex(context, aes128cbc(), nullptr, nullptr, nullptr, encrypt ? 1 : 0) == 1 &&
                EVP_CIPHER_CTX_set_padding(context, 0) == 1;
    return ready ? context : nullptr;
}

// Raw CBC over whole blocks (padding is ours, so its errors can be reported precisely).
bool cbc128(bool encrypt, const unsigned char* in, std::uint32_t size, unsigned char* out,
            const unsigned char* key, const unsigned char* iv) {
    EVP_CIPHER_CTX* const context = threadContext(encrypt);
    int written = 0;
    int finalWritten = 0;
    return context && EVP_CipherInit_ex(context, nullptr, nullptr, key, iv, encrypt ? 1 : 0) == 1 &&
           EVP_CipherUpdate(context, out, &written, in, static_cast<int>(size)) == 1 &&
           EVP_CipherFinal_ex(context, out + written, &finalWritten) == 1 &&
           static_cast<std::uint32_t>(written + finalWritten) == size;
}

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
    const std::uint32_t padded = size - size % blockSize + blockSize;
    std::vector<unsigned char> plain(padded, static_cast<unsigned char>(padded - size));
    if (size) std::copy_n(static_cast<const unsigned char*>(data), size, plain.begin());
    std::vector<unsigned char> cipher(padded);
    if (!cbc128(true, plain.data(), padded, cipher.data(), key, iv)) {
        PARLO_LOGE << "aes encrypt failed.";
        return false;
    }
    out = std::move(cipher);
    return true;
}

bool crypt_detail::decryptCbc128(const char* function, std::vector<unsigned char>& out, const void* data,
                                 std::uint32_t size, const unsigned char* key, const unsigned char* iv) {
    if (size == 0 || size % blockSize != 0) {
        PARLO_LOG_AS(log::error, function) << "aes decypt input size error. size: " << size;
        return false;
    }
    std::vector<unsigned char> plain(size);
    if (!cbc128(false, static_cast<const unsigned char*>(data), size, plain.data(), key, iv)) {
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
