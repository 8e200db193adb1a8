#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The two transformations both protocols apply to bodies: AES-128-CBC with PKCS#7 padding and
// the zlib format. Keys are the first 16 bytes of a key text.
namespace loopback {

inline constexpr std::size_t kKeySize = 16;

// The first 16 bytes of `text`, or nothing when it is shorter (such a key cannot be used).
std::optional<std::string> key16(std::string_view text);

// `key` and `iv` hold 16 bytes each.
std::string aes128_cbc_encrypt(std::string_view plain, std::string_view key, std::string_view iv);
// The same appended to `out`; false (`out` as it was) when the key or IV has the wrong size.
bool aes128_cbc_encrypt_append(std::string& out, std::string_view plain, std::string_view key,
                               std::string_view iv);
// Nothing when the length is not a multiple of 16 or the padding is wrong.
std::optional<std::string> aes128_cbc_decrypt(std::string_view cipher, std::string_view key,
                                              std::string_view iv);

// 16 upper-case hexadecimal characters from the system's random source.
std::string random_key_text();

std::string zlib_compress(std::string_view plain);
// Inflates a zlib stream that must come to exactly `expected_size` bytes. The output grows with
// what the stream really holds, never by the declared size, so a lying header costs nothing.
std::optional<std::string> zlib_inflate(std::string_view stream, std::uint32_t expected_size);

}  // namespace loopback
