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

using Block = std::array<unsigned char, blockSize>;

void xorInto(unsigned char* block, const unsigned char* mask) {
    for (std::uint32_t i = 0; i < blockSize; ++i) block[i] ^= mask[i];
}

// One context per thread and direction, set up with the cipher once (a new context costs an
// allocation and the provider's set-up at every packet). Its messages form one CBC stream: the
// key is set only when it changes (a session's packets share one), and a message under its own
// IV continues the chain instead of setting the IV anew, which costs OpenSSL 3.0 more than a
// packet's encryption (it looks the lengths and the padding up at every set-up). A stream's next
// block is chained with the last cipher block C; a message's first block must be chained with
// its IV instead, so it goes in as P ^ C ^ IV when encrypting, and comes out ^ C ^ IV when
// decrypting: the same bytes as a context set up for the message alone. Padding is ours (PKCS#7
// when encrypting; decryptCbc128 checks it), so every call passes whole blocks.
class ThreadCipher {
public:
    explicit ThreadCipher(bool encrypt) : encrypt_(encrypt) {
        ready_ = context_ &&
                 EVP_CipherInit_ex(context_.get(), aes128cbc(), nullptr, nullptr, nullptr, encrypt) == 1 &&
                 EVP_CIPHER_CTX_set_padding(context_.get(), 0) == 1;
    }
    ~ThreadCipher() {
        OPENSSL_cleanse(key_.data(), key_.size());
        OPENSSL_cleanse(chain_.data(), chain_.size());
    }
    ThreadCipher(const ThreadCipher&) = delete;
    ThreadCipher& operator=(const ThreadCipher&) = delete;

    // Encrypts `size` bytes and their padding into `out`, which holds the padded size.
    bool encrypt(const unsigned char* in, std::uint32_t size, unsigned char* out, const unsigned char* key,
                 const unsigned char* iv) {
        if (!startMessage(key)) return false;
        const std::uint32_t whole = size - size % blockSize;
        Block last;
        std::copy_n(in + whole, size - whole, last.begin());
        std::fill(last.begin() + (size - whole), last.end(),
                  static_cast<unsigned char>(blockSize - size % blockSize));
        Block first = whole != 0 ? firstBlockOf(in) : last;
        xorInto(first.data(), messageMask(iv).data());
        const bool done =
            update(first.data(), blockSize, out) &&
            (whole <= blockSize || update(in + blockSize, whole - blockSize, out + blockSize)) &&
            (whole == 0 || update(last.data(), blockSize, out + whole));
        return endMessage(done, out + whole);
    }

    // Decrypts `size` bytes (whole blocks) into `out`, padding included.
    bool decrypt(const unsigned char* in, std::uint32_t size, unsigned char* out, const unsigned char* key,
                 const unsigned char* iv) {
        if (!startMessage(key)) return false;
        const Block lastCipher = firstBlockOf(in + size - blockSize);
        const bool done = update(in, size, out);
        if (done) xorInto(out, messageMask(iv).data());
        return endMessage(done, lastCipher.data());
    }

private:
    static Block firstBlockOf(const unsigned char* bytes) {
        Block block;
        std::copy_n(bytes, blockSize, block.begin());
        return block;
    }

    // Keyed for the message: a new key starts a new stream, chained from a zero block.
    bool startMessage(const unsigned char* key) {
        if (!ready_) return false;
        if (keyed_ && std::equal(key, key + blockSize, key_.begin())) return true;
        chain_.fill(0);
        keyed_ = EVP_CipherInit_ex(context_.get(), nullptr, nullptr, key, chain_.data(), encrypt_) == 1;
        if (keyed_) std::copy_n(key, blockSize, key_.begin());
        return keyed_;
    }

    Block messageMask(const unsigned char* iv) const {
        Block mask = chain_;
        xorInto(mask.data(), iv);
        return mask;
    }

    bool update(const unsigned char* in, std::uint32_t size, unsigned char* out) {
        int written = 0;
        return EVP_CipherUpdate(context_.get(), out, &written, in, static_cast<int>(size)) == 1 &&
               static_cast<std::uint32_t>(written) == size;
    }

    // The stream goes on from the message's last cipher block; after a failure it starts anew.
    bool endMessage(bool done, const unsigned char* lastCipher) {
        if (done)
            std::copy_n(lastCipher, blockSize, chain_.begin());
        else
            keyed_ = false;
        return done;
    }

    const CipherContext context_{EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free};
    const bool encrypt_;
    bool ready_ = false;
    bool keyed_ = false;
    Block key_{};
    Block chain_{};  // the stream's last cipher block
};

ThreadCipher& threadCipher(bool encrypt) {
    thread_local ThreadCipher encrypting(true);
    thread_local ThreadCipher decrypting(false);
    return encrypt ? encrypting : decrypting;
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
    if (!threadCipher(true).encrypt(static_cast<const unsigned char*>(data), size, cipher.data(), key, iv)) {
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
    if (!threadCipher(false).decrypt(static_cast<const unsigned char*>(data), size, plain.data(), key, iv)) {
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
