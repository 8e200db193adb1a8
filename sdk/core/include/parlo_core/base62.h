#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace parlo::common {

inline constexpr char base62Alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Appends eight base-62 digits of `value`, least significant first (only value mod 62^8 shows).
void appendBase62Digits(std::string& out, std::uint64_t value);

// Bytes [offset, offset + 8) as a little-endian number.
std::uint64_t littleEndian64(const std::array<std::uint8_t, 16>& bytes, std::size_t offset);

// The unique id made of a 16-byte GUID: "w_", eight digits of bytes 0-7, eight of bytes 8-15.
// A GUID with a zero half is replaced by the wall clock (100 ns ticks) and a random number.
std::string uniqueIdFromGuid(const std::array<std::uint8_t, 16>& guid);

}  // namespace parlo::common
