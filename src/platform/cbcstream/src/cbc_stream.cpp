#include "cbcstream/cbc_stream.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace cbcstream {
namespace {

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

using Block = std::array<unsigned char, kBlockSize>;

void xor_into(unsigned char* block, const unsigned char* mask) {
    for (std::size_t i = 0; i < kBlockSize; ++i) block[i] ^= mask[i];
}

Block block_at(const unsigned char* bytes) {
    Block block;
    std::copy_n(bytes, kBlockSize, block.begin());
    return block;
}

// Contexts per thread and direction, each set up with the cipher once (a new context costs an
// allocation and the provider's set-up at every packet). A context's messages form one CBC
// stream: its key is set only when it changes, and a message under its own IV continues the chain
// instead of setting the IV anew, which costs OpenSSL 3.0 more than a packet's encryption (it
// looks the lengths and the padding up at every set-up). A stream's next block is chained with
// the last cipher block C; a message's first block must be chained with its IV instead, so it
// goes in as P ^ C ^ IV when encrypting, and comes out ^ C ^ IV when decrypting: the same bytes
// as a context set up for the message alone. Padding is ours, so OpenSSL sees whole blocks only.
// A thread keeps a context for each of its last two keys: a session's packets share one, and a
// service's link thread that pushes to another link and answers its own alternates two.
class ThreadCipher {
public:
    explicit ThreadCipher(bool encrypt) : encrypt_(encrypt) {
        for (Stream& stream : streams_)
            stream.ready = stream.context &&
                           EVP_CipherInit_ex(stream.context.get(), aes128cbc(), nullptr, nullptr, nullptr,
                                             encrypt) == 1 &&
                           EVP_CIPHER_CTX_set_padding(stream.context.get(), 0) == 1;
    }
    ~ThreadCipher() {
        for (Stream& stream : streams_) {
            OPENSSL_cleanse(stream.key.data(), stream.key.size());
            OPENSSL_cleanse(stream.chain.data(), stream.chain.size());
        }
    }
    ThreadCipher(const ThreadCipher&) = delete;
    ThreadCipher& operator=(const ThreadCipher&) = delete;

    // The padded message is laid out in `out` and ciphered there in one update: each update
    // costs OpenSSL 3.0 more than a packet's few blocks.
    bool encrypt(const unsigned char* in, std::size_t size, unsigned char* out, const unsigned char* key,
                 const unsigned char* iv) {
        Stream* stream = start_message(key);
        if (!stream) return false;
        const std::size_t padded = padded_size(size);
        // An empty message may come with no buffer: memmove wants valid pointers even for 0 bytes.
        if (size > 0) std::memmove(out, in, size);
        std::fill(out + size, out + padded, static_cast<unsigned char>(padded - size));
        xor_into(out, message_mask(*stream, iv).data());
        const bool done = update(*stream, out, padded, out);
        return end_message(*stream, done, out + padded - kBlockSize);
    }

    bool decrypt(const unsigned char* in, std::size_t size, unsigned char* out, const unsigned char* key,
                 const unsigned char* iv) {
        Stream* stream = start_message(key);
        if (!stream) return false;
        const Block last_cipher = block_at(in + size - kBlockSize);
        const bool done = update(*stream, in, size, out);
        if (done) xor_into(out, message_mask(*stream, iv).data());
        return end_message(*stream, done, last_cipher.data());
    }

private:
    struct Stream {
        CipherContext context{EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free};
        bool ready = false;
        bool keyed = false;
        Block key{};
        Block chain{};  // the stream's last cipher block
    };

    // The stream keyed for the message: the one of its key, else the one used less recently,
    // keyed anew (a new key starts a new stream, chained from a zero block); null on failure.
    Stream* start_message(const unsigned char* key) {
        for (std::size_t i = 0; i < streams_.size(); ++i) {
            Stream& stream = streams_[i];
            if (stream.keyed && std::equal(key, key + kBlockSize, stream.key.begin())) {
                last_used_ = i;
                return &stream;
            }
        }
        const std::size_t chosen = (last_used_ + 1) % streams_.size();
        Stream& stream = streams_[chosen];
        if (!stream.ready) return nullptr;
        stream.chain.fill(0);
        stream.keyed =
            EVP_CipherInit_ex(stream.context.get(), nullptr, nullptr, key, stream.chain.data(), encrypt_) == 1;
        if (!stream.keyed) return nullptr;
        stream.key = block_at(key);
        last_used_ = chosen;
        return &stream;
    }

    static Block message_mask(const Stream& stream, const unsigned char* iv) {
        Block mask = stream.chain;
        xor_into(mask.data(), iv);
        return mask;
    }

    // Whole blocks only, so the cipher runs without EVP_CipherUpdate's buffering of partial
    // blocks; the context's IV moves on with the chain as it does there. Success is 1 by the
    // manual, the bytes written by OpenSSL 3.0's providers; failure 0 or -1.
    static bool update(Stream& stream, const unsigned char* in, std::size_t size, unsigned char* out) {
        return EVP_Cipher(stream.context.get(), out, in, static_cast<unsigned int>(size)) > 0;
    }

    // The stream goes on from the message's last cipher block; after a failure it starts anew.
    static bool end_message(Stream& stream, bool done, const unsigned char* last_cipher) {
        if (done)
            stream.chain = block_at(last_cipher);
        else
            stream.keyed = false;
        return done;
    }

    const bool encrypt_;
    std::array<Stream, 2> streams_;
    std::size_t last_used_ = 0;
};

ThreadCipher& thread_cipher(bool encrypt) {
    thread_local ThreadCipher encrypting(true);
    thread_local ThreadCipher decrypting(false);
    return encrypt ? encrypting : decrypting;
}

}  // namespace

bool encrypt(const unsigned char* in, std::size_t size, unsigned char* out, const unsigned char* key,
             const unsigned char* iv) {
    return thread_cipher(true).encrypt(in, size, out, key, iv);
}

bool decrypt(const unsigned char* in, std::size_t size, unsigned char* out, const unsigned char* key,
             const unsigned char* iv) {
    return thread_cipher(false).decrypt(in, size, out, key, iv);
}

}  // namespace cbcstream
