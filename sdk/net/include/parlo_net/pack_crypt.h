#pragma once

#include <cstdint>
#include <vector>

namespace parlo::thrift {

// Builds and opens RPC packets: a header length byte, the header, and the zlib stream of the
// serialised Thrift message, AES-128-CBC encrypted under the session's private key when the
// header says so. Keeps no state; the key, token and hash key are read at each call.
class PackCrypt {
public:
    // The largest message a reply may declare; the 20 MiB a reply may carry could otherwise
    // inflate to gigabytes.
    static constexpr std::uint32_t maxUncompressedLength = 256u * 1024 * 1024;

    static bool EncodeBuffer(std::vector<unsigned char>& out, const unsigned char* in, std::uint32_t length,
                             bool encrypt);
    // Throws exception::NetDataException when the body does not inflate to its declared length.
    static bool DecodeBuffer(std::vector<unsigned char>& out, const unsigned char* packet,
                             std::uint32_t length);
};

// AES-128-CBC with key = IV = the first 16 bytes of the session's private key; false when the key
// is empty or shorter than 16 bytes.
bool Encryption(std::vector<unsigned char>& out, const unsigned char* in, std::uint32_t length);
bool Decryption(std::vector<unsigned char>& out, const unsigned char* in, std::uint32_t length);

}  // namespace parlo::thrift
