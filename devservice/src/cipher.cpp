#include "peers/loopback/cipher.h"

#include <algorithm>
#include <array>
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

using Block = std::array<unsigned char, kKeySize>;

void xor_into(unsigned char* block, const unsigned char* mask) {
    for (std::size_t i = 0; i < kKeySize; ++i) block[i] ^= mask[i];
}

Block block_at(const unsigned char* bytes) {
    Block block;
    std::copy_n(bytes, kKeySize, block.begin());
    return block;
}

// One context per thread and direction, given the cipher once (a new one per packet cost its
// allocation and the provider's set-up). Its packets form one CBC stream: the key is set only when
// it changes (a session's packets share one), and a packet's IV is not set at all, which costs
// OpenSSL 3 more than the packet's encryption: the stream's next block is chained with its last
// cipher block C, so a packet's first block goes in as P ^ C ^ IV when encrypting and comes out
// ^ C ^ IV when decrypting, the same bytes as a context set up for the packet alone. Padding is
// ours (PKCS#7), so OpenSSL sees whole blocks only.
class ThreadCipher {
public:
    explicit ThreadCipher(bool encrypt) : encrypt_(encrypt) {
        ready_ = context_ &&
                 EVP_CipherInit_ex(context_.get(), aes128cbc(), nullptr, nullptr, nullptr, encrypt) == 1 &&
                 EVP_CIPHER_CTX_set_padding(context_.get(), 0) == 1;
    }
    ThreadCipher(const ThreadCipher&) = delete;
    ThreadCipher& operator=(const ThreadCipher&) = delete;

    std::optional<std::string> encrypt(std::string_view plain, std::string_view key, std::string_view iv) {
        if (!start_packet(key)) return std::nullopt;
        const std::size_t whole = plain.size() - plain.size() % kKeySize;
        Block last;
        last.fill(static_cast<unsigned char>(kKeySize - plain.size() % kKeySize));
        std::copy_n(bytes_of(plain) + whole, plain.size() - whole, last.begin());
        Block first = whole != 0 ? block_at(bytes_of(plain)) : last;
        xor_into(first.data(), packet_mask(iv).data());
        std::string output(whole + kKeySize, '\0');
        auto* out = reinterpret_cast<unsigned char*>(output.data());
        const bool done =
            update(first.data(), kKeySize, out) &&
            (whole <= kKeySize || update(bytes_of(plain) + kKeySize, whole - kKeySize, out + kKeySize)) &&
            (whole == 0 || update(last.data(), kKeySize, out + whole));
        if (!end_packet(done, out + whole)) return std::nullopt;
        return output;
    }

    // `cipher` holds whole blocks, at least one.
    std::optional<std::string> decrypt(std::string_view cipher, std::string_view key, std::string_view iv) {
        if (!start_packet(key)) return std::nullopt;
        const Block last_cipher = block_at(bytes_of(cipher) + cipher.size() - kKeySize);
        const Block mask = packet_mask(iv);
        std::string output(cipher.size(), '\0');
        auto* out = reinterpret_cast<unsigned char*>(output.data());
        const bool done = update(bytes_of(cipher), cipher.size(), out);
        if (!end_packet(done, last_cipher.data())) return std::nullopt;
        xor_into(out, mask.data());
        const unsigned char padding = out[cipher.size() - 1];
        if (padding == 0 || padding > kKeySize ||
            std::any_of(out + cipher.size() - padding, out + cipher.size(),
                        [padding](unsigned char byte) { return byte != padding; }))
            return std::nullopt;
        output.resize(cipher.size() - padding);
        return output;
    }

private:
    // Keyed for the packet: a new key starts a new stream, chained from a zero block.
    bool start_packet(std::string_view key) {
        if (!ready_) return false;
        if (keyed_ && key == std::string_view(reinterpret_cast<const char*>(key_.data()), kKeySize))
            return true;
        chain_.fill(0);
        keyed_ =
            EVP_CipherInit_ex(context_.get(), nullptr, nullptr, bytes_of(key), chain_.data(), encrypt_) == 1;
        if (keyed_) key_ = block_at(bytes_of(key));
        return keyed_;
    }

    Block packet_mask(std::string_view iv) const {
        Block mask = chain_;
        xor_into(mask.data(), bytes_of(iv));
        return mask;
    }

    bool update(const unsigned char* in, std::size_t size, unsigned char* out) {
        int written = 0;
        return EVP_CipherUpdate(context_.get(), out, &written, in, static_cast<int>(size)) == 1 &&
               static_cast<std::size_t>(written) == size;
    }

    // The stream goes on from the packet's last cipher block; after a failure it starts anew.
    bool end_packet(bool done, const unsigned char* last_cipher) {
        if (done)
            chain_ = block_at(last_cipher);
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

ThreadCipher& thread_cipher(bool encrypt) {
    thread_local ThreadCipher encrypting(true);
    thread_local ThreadCipher decrypting(false);
    return encrypt ? encrypting : decrypting;
}

bool sizes_fit(std::string_view key, std::string_view iv) {
    return key.size() == kKeySize && iv.size() == kKeySize;
}

}  // namespace

std::optional<std::string> key16(std::string_view text) {
    if (text.size() < kKeySize) return std::nullopt;
    return std::string(text.substr(0, kKeySize));
}

std::string aes128_cbc_encrypt(std::string_view plain, std::string_view key, std::string_view iv) {
    if (!sizes_fit(key, iv)) return {};
    return thread_cipher(true).encrypt(plain, key, iv).value_or(std::string());
}

std::optional<std::string> aes128_cbc_decrypt(std::string_view cipher, std::string_view key,
                                              std::string_view iv) {
    if (cipher.empty() || cipher.size() % kKeySize != 0 || !sizes_fit(key, iv)) return std::nullopt;
    return thread_cipher(false).decrypt(cipher, key, iv);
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
