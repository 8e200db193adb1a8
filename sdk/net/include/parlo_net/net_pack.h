#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <proto/BaseDefine.pb.h>
#include <vector>

namespace parlo::network {

// The long-connection packet: a big-endian header (total length; a byte of 0x2 and the header
// length / 2; the extension header length; requestType in bit 15 and the command id in bits
// 12-0; for a login request the key version), then the encoded body.
class NetPack {
public:
    using Bytes = std::vector<std::uint8_t>;

    virtual ~NetPack() = default;

    // One packet to write: its header, ahead of an encoded body of `bodyLength` bytes.
    struct Request {
        Request(int cmdid, std::uint32_t bodyLength, std::uint8_t extHeaderLength);

        // 1 marks the packet as a response (an acknowledgement); other values change nothing.
        void setRequestType(int requestType);
        void setHeadLength(std::uint8_t length);
        // Sizes `buffer` to the whole packet and lays the header out at its front, leaving the
        // body's bytes to the caller; the header's length.
        std::uint32_t layOutHeader(Bytes& buffer) const;

        std::uint32_t totalLength = 0;
        std::uint16_t headWord = 0;
        std::uint16_t cmdWord = 0;
        std::uint16_t certVer = 0;  // network order
    };

    // One received packet, decoded.
    struct Response {
        // `buffer` holds exactly one packet; false (logged) when it cannot be read or decoded.
        bool unserializeFromBuffer(const Bytes& buffer);

        std::uint32_t totalLength = 0;
        std::uint16_t headWord = 0;
        std::uint16_t cmd = 0;
        std::uint16_t certVer = 0;  // as it arrived
        std::optional<proto::ExtHeader> extendHeader;
        std::shared_ptr<Bytes> body;
        int requestType = 0;
    };
};

}  // namespace parlo::network
