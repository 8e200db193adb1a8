#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The hand-off's and the exchange's crypto over OpenSSL 3: RSA PKCS #1 v1.5 with a public key in
// the public-key blob form the web meeting client sends, AES-128-CBC with PKCS #5 padding, MD5
// as hexadecimal text, and hexadecimal encoding. Stateless; any thread.
namespace webapi {

using Bytes = std::vector<std::uint8_t>;

class CUserAgentKey {
public:
    // The blob: type 6, version 2, reserved u16, algorithm u32, "RSA1", bit length u32, public
    // exponent u32, then the modulus of bit length / 8 bytes, least significant byte first.
    // Each block of at most k - 11 plain bytes gives one big-endian block of k bytes.
    // 1 on success; -2 no cipher context, -3 encryption failed, -4 the blob is not a usable key,
    // -5 no block length. On failure `cipher` is empty.
    static int EncryptWithRSA(const std::uint8_t* plain, std::size_t plain_length, const std::uint8_t* blob,
                              std::size_t blob_length, Bytes& cipher);

    // `key` and `vector` hold 16 bytes each. n plain bytes give (n / 16 + 1) * 16 cipher bytes.
    static bool AESEncrypt(const std::uint8_t* key, const std::uint8_t* vector, const std::uint8_t* plain,
                           std::size_t length, Bytes& cipher);
    // Fails on empty input, a length that is not a multiple of 16 and wrong padding.
    static bool AESDecrypt(const std::uint8_t* key, const std::uint8_t* vector, const std::uint8_t* cipher,
                           std::size_t length, Bytes& plain);
};

// `count` bytes from the system's cryptographic random source; false when it has none.
bool RandomBytes(std::uint8_t* out, std::size_t count);

// 32 lower-case hexadecimal characters.
namespace Brindel::Cryption::MD5Str {
std::string Digest(const std::uint8_t* bytes, std::size_t length);
}

// Two lower-case hexadecimal characters per byte.
std::string HexEncode(const std::uint8_t* bytes, std::size_t length);

// Pairs of hexadecimal digits (either case) to bytes; a last odd digit is ignored. 0 on success,
// -1 when a pair is not two hexadecimal digits (`out` then holds the bytes decoded before it).
int HexDecode(const char* text, std::size_t length, Bytes& out);

}  // namespace webapi
