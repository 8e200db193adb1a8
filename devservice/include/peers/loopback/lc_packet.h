#pragma once

#include <cstdint>
#include <optional>
#include <proto/BaseDefine.pb.h>
#include <string>
#include <string_view>

// The long-connection packet as the service sees it: a big-endian header (total length, header
// byte, extension-header length, command word, and a key version on a login request), then a
// body that is the AES-128-CBC encryption (zero IV) of the serialised ExtHeader followed by the
// command's message.
namespace loopback {

inline constexpr std::uint32_t kLcMaxPacket = 4 * 1024 * 1024;
inline constexpr std::uint32_t kLcHeaderSize = 8;
inline constexpr std::uint16_t kLcLogin = 16;
inline constexpr std::uint16_t kLcHeartbeat = 19;

struct LcPacket {
    std::uint16_t command = 0;
    bool response = false;  // bit 15 of the command word: a reply, or the client's acknowledgement
    proto::ExtHeader ext;   // all zero when the packet carries none
    std::string message;    // the command's serialised message, possibly empty
};

// The packet as this service writes it: an 8-byte header and, unless extension header and
// message are both empty, the body encrypted under the 16-byte `key`.
std::string encode_lc_packet(const LcPacket& packet, std::string_view key);

// The fixed fields of a received packet (at least 8 bytes).
struct LcHeader {
    std::uint32_t total_length = 0;
    std::uint32_t header_length = 0;  // low nibble of byte 4, times 2
    std::uint32_t ext_length = 0;
    std::uint16_t command = 0;
    bool response = false;
};
LcHeader read_lc_header(std::string_view packet);

// Decrypts one whole packet under `key` and splits its body. Fails with a reason in `error`
// (a header length past the end, a body that does not decrypt, an unparsable ExtHeader).
std::optional<LcPacket> decode_lc_packet(std::string_view packet, std::string_view key, std::string& error);

// Cuts a received byte stream into whole packets by their length prefix.
class LcStreamCutter {
public:
    enum class Status { packet, need_more, bad_length };

    void append(std::string_view bytes) { buffer_.append(bytes); }
    // `packet` gets the next whole packet; bad_length for a prefix under 8 or over 4 MiB.
    Status next(std::string& packet, std::uint32_t& length);

private:
    std::string buffer_;
};

// Big-endian integers of both protocols.
std::uint32_t read_be32(std::string_view bytes);
void append_be32(std::string& out, std::uint32_t value);
void append_be16(std::string& out, std::uint16_t value);

}  // namespace loopback

// Malformed packets for fault injection, each exactly as a reader will see it.
namespace loopback::raw {

// An 8-byte header announcing `total_length` (over 4 MiB or under 8 to break the framing).
std::string length_prefix(std::uint32_t total_length);
// A header-only packet with a command id the protocol does not know.
std::string unknown_command(std::uint16_t command);
// A packet whose 15-byte body no key can decrypt (not a whole number of AES blocks).
std::string undecryptable_body(std::uint16_t command);

}  // namespace loopback::raw
