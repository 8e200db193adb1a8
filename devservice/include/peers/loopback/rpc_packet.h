#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The RPC packet: a length-prefixed frame holding a header length byte (11 or 43), the header
// (encrypted and compressed flags written 0 for yes, version, uncompressed and payload lengths,
// and on 43 bytes the token's and hash key's first 16 bytes), and the zlib stream of the Thrift
// message, AES-128-CBC encrypted (key = IV = 16 bytes of the account's private key) when the
// header says so.
namespace loopback {

inline constexpr std::uint32_t kRpcMinPacket = 12;  // the length byte, 11 header bytes, 1 body byte
inline constexpr std::uint32_t kRpcMaxPacket = 20 * 1024 * 1024;
inline constexpr std::uint8_t kRpcShortHeader = 11;
inline constexpr std::uint8_t kRpcLongHeader = 43;

struct RpcHeader {
    std::uint8_t length = kRpcShortHeader;
    bool encrypted = false;
    std::uint8_t version = 2;
    bool compressed = true;
    std::uint32_t uncompressed_length = 0;
    std::uint32_t payload_length = 0;
    std::string account;   // 16 bytes on a 43-byte header
    std::string hash_key;  // 16 bytes on a 43-byte header
};

struct RpcCallPacket {
    RpcHeader header;
    std::string message;  // the serialised Thrift message
    std::string key;      // the AES key that opened it, empty when it was not encrypted
};

// Opens one packet (the bytes after the length prefix). `key_for_account` gives the 16-byte
// key of the account named by a 43-byte header. Fails with a reason in `error`.
std::optional<RpcCallPacket> decode_rpc_packet(
    std::string_view packet,
    const std::function<std::optional<std::string>(std::string_view)>& key_for_account, std::string& error);

// The whole frame (length prefix included) of `message` under `header`'s form: compressed,
// encrypted under `key` when header.encrypted, lengths filled in. `declared_length`, when
// given, replaces the true uncompressed length in the header.
std::string encode_rpc_frame(std::string_view message, RpcHeader header, std::string_view key,
                             std::optional<std::uint32_t> declared_length = std::nullopt);

}  // namespace loopback
