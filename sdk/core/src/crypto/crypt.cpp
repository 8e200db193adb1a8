#include "parlo_core/crypt.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <openssl/crypto.h>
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
// allocation and the provider's set-up at every packet, more than the packet's encryption. The
// key schedule stays while the key does (a session's packets share one): a packet under the same
// key sets only its IV. Encryption pads by OpenSSL's PKCS#7, the same bytes as ours; decryption
// leaves the padding to decryptCbc128, which reports a bad one precisely.
class ThreadCipher {
public:
    explicit ThreadCipher(bool encrypt) : encrypt_(encrypt) {
        ready_ = context_ &&
                 EVP_CipherInit_ex(context_.get(), aes128cbc(), nullptr, nullptr, nullptr, encrypt) == 1 &&
                 (encrypt || EVP_CIPHER_CTX_set_padding(context_.get(), 0) == 1);
    }
    ~ThreadCipher() { OPENSSL_cleanse(key_.data(), key_.size()); }
    ThreadCipher(const ThreadCipher&) = delete;
    ThreadCipher& operator=(const ThreadCipher&) = delete;

    // The context ready for one message under `key` and `iv`; nullptr when OpenSSL refused.
    EVP_CIPHER_CTX* start(const unsigned char* key, const unsigned char* iv) {
        if (!ready_) return nullptr;
        const bool sameKey = keyed_ && std::equal(key, key + blockSize, key_.begin());
        keyed_ =
            EVP_CipherInit_ex(context_.get(), nullptr, nullptr, sameKey ? nullptr : key, iv, encrypt_) == 1;
        if (!keyed_) return nullptr;
        std::copy_n(key, blockSize, key_.begin());
        return context_.get();
    }

private:
    const CipherContext context_{EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free};
    const bool encrypt_;
    bool ready_ = false;
    bool keyed_ = false;
    std::array<unsigned char, blockSize> key_{};
};

ThreadCipher& threadCipher(bool encrypt) {
    thread_local ThreadCipher encrypting(true);
    thread_local ThreadCipher decrypting(false);
    return encrypt ? encrypting : decrypting;
}

// CBC over `size` bytes into `out`, which holds `outSize`: whole blocks when decrypting, any size
// (padded to the next whole block) when encrypting. True when exactly `outSize` bytes came out.
bool cbc128(bool encrypt, const unsigned char* in, std::uint32_t size, unsigned char* out,
            std::uint32_t outSize, const unsigned char* key, const unsigned char* iv) {
    EVP_CIPHER_CTX* const context = threadCipher(encrypt).start(key, iv);
    int written = 0;
    int finalWritten = 0;
    return context && EVP_CipherUpdate(context, out, &written, in, static_cast<int>(size)) == 1 &&
           EVP_CipherFinal_ex(context, out + written, &finalWritten) == 1 &&
           static_cast<std::uint32_t>(written + finalWritten) == outSize;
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
    std::vector<unsigned char> cipher(padded);
    if (!cbc128(true, static_cast<const unsigned char*>(data), size, cipher.data(), padded, key, iv)) {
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
    if (!cbc128(false, static_cast<const unsigned char*>(data), size, plain.data(), size, key, iv)) {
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
