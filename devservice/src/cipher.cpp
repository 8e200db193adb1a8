/*
 * Encrypts and decrypts with AES-128 in CBC mode, makes keys as text, and packs and unpacks zlib
 * streams. Key and IV must each have exactly the key size, and longer text can first be cut to it
 * with key16. Failures come back as false, nullopt or an empty string, not as exceptions.
 */
#include "peers/loopback/cipher.h"

#include <algorithm>
#include <openssl/rand.h>
#include <zlib.h>

#include "cbcstream/cbc_stream.h"

namespace loopback {
namespace {

const unsigned char* bytes_of(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

bool sizes_fit(std::string_view key, std::string_view iv) {
    return key.size() == kKeySize && iv.size() == kKeySize;
}

}  // namespace

std::optional<std::string> key16(std::string_view text) {
    // Short text is refused rather than padded; of longer text the rest is ignored.
    if (text.size() < kKeySize) return std::nullopt;
    return std::string(text.substr(0, kKeySize));
}

bool aes128_cbc_encrypt_append(std::string& out, std::string_view plain, std::string_view key,
                               std::string_view iv) {
    if (!sizes_fit(key, iv)) return false;
    const std::size_t start = out.size();
    // The room is made first and the cipher text written straight into it. Growing may move the
    // buffer, so plain must not point into out.
    out.resize(start + cbcstream::padded_size(plain.size()));
    if (cbcstream::encrypt(bytes_of(plain), plain.size(), reinterpret_cast<unsigned char*>(out.data() + start),
                           bytes_of(key), bytes_of(iv)))
        return true;
    // Cuts off the added room, so a failed call leaves out with its former content.
    out.resize(start);
    return false;
}

std::string aes128_cbc_encrypt(std::string_view plain, std::string_view key, std::string_view iv) {
    std::string cipher;
    // When this call fails it leaves cipher empty, and the empty string is what the caller sees.
    aes128_cbc_encrypt_append(cipher, plain, key, iv);
    return cipher;
}

std::optional<std::string> aes128_cbc_decrypt(std::string_view cipher, std::string_view key,
                                              std::string_view iv) {
    // An empty text has no last byte to read the padding from, and CBC works in whole blocks, so
    // both cases end here.
    if (cipher.empty() || cipher.size() % kKeySize != 0 || !sizes_fit(key, iv)) return std::nullopt;
    std::string plain(cipher.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    if (!cbcstream::decrypt(bytes_of(cipher), cipher.size(), out, bytes_of(key), bytes_of(iv)))
        return std::nullopt;
    // PKCS#7: the last byte counts the padding bytes, each of which holds that count.
    const unsigned char padding = out[cipher.size() - 1];
    // The range is checked first, so the scan cannot start before the buffer. With 32 bytes ending
    // in 5, the last five must all be 5, and 27 bytes of text remain.
    if (padding == 0 || padding > kKeySize ||
        std::any_of(out + cipher.size() - padding, out + cipher.size(),
                    [padding](unsigned char byte) { return byte != padding; }))
        return std::nullopt;
    plain.resize(cipher.size() - padding);
    return plain;
}

std::string random_key_text() {
    // Each byte gives two hex digits, so half the key size in bytes makes text of exactly one
    // key's length: 0x3F becomes "3F".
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
    // compressBound gives the largest size the result can have. compress then puts the real size
    // in the same variable, and the stream is cut to it.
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
    // A stream that breaks off early does not loop for ever: inflate reports Z_BUF_ERROR once it
    // can make no progress, which ends the loop.
    while (status == Z_OK) {
        inflater.next_out = reinterpret_cast<Bytef*>(chunk);
        inflater.avail_out = sizeof chunk;
        status = inflate(&inflater, Z_NO_FLUSH);
        const std::size_t produced = sizeof chunk - inflater.avail_out;
        // Checked before appending, so a small stream that unpacks to far more than expected stops
        // within one chunk of the limit. The break still passes through inflateEnd, which frees
        // the inflater.
        if (output.size() + produced > expected_size) {
            status = Z_DATA_ERROR;
            break;
        }
        output.append(chunk, produced);
    }
    inflateEnd(&inflater);
    // Both are needed: the stream must have reached its end, and its text must have exactly the
    // expected size, not less.
    if (status != Z_STREAM_END || output.size() != expected_size) return std::nullopt;
    return output;
}

}  // namespace loopback
