#include "peers/loopback/cipher.h"

#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <zlib.h>

namespace loopback {
namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* bytes_of(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// Fetched once: EVP_aes_128_cbc() is fetched from the provider anew at every initialisation.
const EVP_CIPHER* aes128cbc() {
    static const EVP_CIPHER* const cipher = [] {
        const EVP_CIPHER* fetched = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
        return fetched ? fetched : EVP_aes_128_cbc();
    }();
    return cipher;
}

// One context per thread and direction, given the cipher once: a new one per packet cost its
// allocation and the provider's set-up, more than the packet's encryption. The key schedule stays
// while the key does (a session's packets share one): a packet under the same key sets only its IV.
class ThreadCipher {
public:
    explicit ThreadCipher(bool encrypt) : encrypt_(encrypt) {
        ready_ = context_ &&
                 EVP_CipherInit_ex(context_.get(), aes128cbc(), nullptr, nullptr, nullptr, encrypt) == 1;
    }

    // The context ready for one message under `key` and `iv`; nullptr when OpenSSL refused.
    EVP_CIPHER_CTX* start(std::string_view key, std::string_view iv) {
        if (!ready_) return nullptr;
        const bool same_key = keyed_ && key == key_;
        keyed_ = EVP_CipherInit_ex(context_.get(), nullptr, nullptr, same_key ? nullptr : bytes_of(key),
                                   bytes_of(iv), encrypt_) == 1;
        if (!keyed_) return nullptr;
        key_.assign(key);
        return context_.get();
    }

private:
    const CipherContext context_{EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free};
    const bool encrypt_;
    bool ready_ = false;
    bool keyed_ = false;
    std::string key_;
};

std::optional<std::string> run_cipher(std::string_view input, std::string_view key, std::string_view iv,
                                      bool encrypt) {
    if (key.size() != kKeySize || iv.size() != kKeySize) return std::nullopt;
    thread_local ThreadCipher encrypting(true);
    thread_local ThreadCipher decrypting(false);
    EVP_CIPHER_CTX* const context = (encrypt ? encrypting : decrypting).start(key, iv);
    if (!context) return std::nullopt;
    std::string output(input.size() + kKeySize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    int last = 0;
    if (EVP_CipherUpdate(context, out, &written, bytes_of(input), static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(context, out + written, &last) != 1)
        return std::nullopt;
    output.resize(static_cast<std::size_t>(written + last));
    return output;
}

}  // namespace

std::optional<std::string> key16(std::string_view text) {
    if (text.size() < kKeySize) return std::nullopt;
    return std::string(text.substr(0, kKeySize));
}

std::string aes128_cbc_encrypt(std::string_view plain, std::string_view key, std::string_view iv) {
    return run_cipher(plain, key, iv, true).value_or(std::string());
}

std::optional<std::string> aes128_cbc_decrypt(std::string_view cipher, std::string_view key,
                                              std::string_view iv) {
    if (cipher.empty() || cipher.size() % kKeySize != 0) return std::nullopt;
    return run_cipher(cipher, key, iv, false);
}

std::string random_key_text() {
    unsigned char raw[kKeySize / 2];
    RAND_bytes(raw, sizeof raw);
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char byte : raw) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

std::string zlib_compress(std::string_view plain) {
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    std::string stream(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(stream.data()), &size, bytes_of(plain),
                 static_cast<uLong>(plain.size())) != Z_OK)
        return {};
    stream.resize(size);
    return stream;
}

std::optional<std::string> zlib_inflate(std::string_view stream, std::uint32_t expected_size) {
    z_stream inflater{};
    if (inflateInit(&inflater) != Z_OK) return std::nullopt;
    inflater.next_in = const_cast<Bytef*>(bytes_of(stream));
    inflater.avail_in = static_cast<uInt>(stream.size());
    std::string output;
    char chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        inflater.next_out = reinterpret_cast<Bytef*>(chunk);
        inflater.avail_out = sizeof chunk;
        status = inflate(&inflater, Z_NO_FLUSH);
        const std::size_t produced = sizeof chunk - inflater.avail_out;
        if (output.size() + produced > expected_size) {
            status = Z_DATA_ERROR;
            break;
        }
        output.append(chunk, produced);
    }
    inflateEnd(&inflater);
    if (status != Z_STREAM_END || output.size() != expected_size) return std::nullopt;
    return output;
}

}  // namespace loopback
