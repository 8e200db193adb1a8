#pragma once

#include <cstdint>
#include <optional>
#include <string>

// An RPC client for the tests, written from the packet and header tables on its own (it shares
// only the cipher and zlib helpers with the service).
namespace loopback_test {

// The session that encrypts a call: its token and hash key go into the 43-byte header, the
// private key's first 16 bytes are key and IV.
struct RpcSession {
    std::string token;
    std::string hash_key;
    std::string private_key;
};

// The frame of one serialised Thrift call: 11-byte header and plain body without a session,
// 43-byte header and encrypted body with one.
std::string rpc_call_frame(const std::string& message, const std::optional<RpcSession>& session);

struct RpcReplyPacket {
    std::uint8_t header_length = 0;
    bool encrypted = false;
    std::uint32_t uncompressed_length = 0;
    std::string message;  // decrypted and inflated
};

// Opens a reply packet (after its length prefix); `private_key` decrypts an encrypted one.
std::optional<RpcReplyPacket> open_rpc_reply(const std::string& packet, const std::string& private_key);

// Sends `frame` to 127.0.0.1:port and returns every byte the service writes until it has
// written one whole frame or closed the connection.
std::string rpc_exchange(std::uint16_t port, const std::string& frame);

}  // namespace loopback_test
