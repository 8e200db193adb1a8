#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace parlo::thrift {

// The header of an RPC packet: flags (0 on the wire means yes), version, the body's lengths
// before compression and before encryption, and on the extended form the first 16 bytes of the
// login token and of the hash key. Integers are big-endian.
class PackHeader {
public:
    static constexpr std::uint8_t shortLength = 11;
    static constexpr std::uint8_t extendedLength = 43;
    static constexpr std::size_t fieldSize = 16;
    using Field = std::array<unsigned char, fieldSize>;

    bool encrypted = true;
    int version = 2;
    bool compressed = true;
    std::uint32_t uncompressedLength = 0;
    std::uint32_t payloadLength = 0;
    Field account{};
    Field hashKey{};
    bool extended = false;

    std::uint8_t length() const { return extended ? extendedLength : shortLength; }
    // The 11 or 43 header bytes.
    std::string toByteArray() const;
    // Fills the header from `length` received header bytes; below 11 it keeps its values.
    void writeBuffer(const unsigned char* bytes, std::uint8_t length);
    // An empty token clears both fields and the extended form. Otherwise the fields take the
    // first 16 bytes of the token and of the session's hash key; a shorter value leaves the rest
    // of its field zero.
    void setAccount(const std::string& token);
};

}  // namespace parlo::thrift
