#pragma once

#include <cstdint>
#include <google/protobuf/message_lite.h>
#include <memory>
#include <string>
#include <vector>

namespace parlo::network {

class SessionPack;

// The body codec: the extension header and the message, end to end, under AES-128-CBC with a
// zero IV. The login request uses the installation's login key, everything else the session
// key; a key shorter than 16 bytes fails instead of being read past.
class DEPack {
public:
    using Bytes = std::vector<std::uint8_t>;

    // Lays the pack's packet out in `packet` (the writing thread's own room, see kept_buffer.h):
    // the header, then the encoded body ciphered straight into place (none when there is
    // nothing to encode); records the extension header length.
    static bool EncodePack(const std::shared_ptr<SessionPack>& pack, Bytes& packet);
    // The plaintext of a received body under the account's encryption type (2: AES, 0: plain).
    static bool DecodePack(const std::uint8_t* data, std::uint32_t length, Bytes& out);
    // Starts the plaintext with the extension header, the request's bytes to follow; false
    // (logged) when the header is longer than its 8-bit length field can say.
    static bool startPlaintext(const std::string& extHeader, Bytes& plaintext);
    // Appends `message` encoded to `out`; false (logged, nothing appended) when it cannot be.
    static bool appendMessage(const google::protobuf::MessageLite& message, Bytes& out);
    // The extension header of a request: its id and route flag, laid out as the protobuf
    // encoder lays out proto::ExtHeader with only those set (a zero is left out).
    static std::string extHeaderBytes(std::uint32_t seqNo, std::uint32_t routeFlag);
};

}  // namespace parlo::network
