#include "peers/loopback/rpc_packet.h"

#include "peers/loopback/cipher.h"
#include "peers/loopback/lc_packet.h"

namespace loopback {
namespace {

RpcHeader read_header(std::string_view bytes) {
    RpcHeader header;
    header.length = static_cast<std::uint8_t>(bytes.size());
    header.encrypted = bytes[0] == 0;
    header.version = static_cast<std::uint8_t>(bytes[1]);
    header.compressed = bytes[2] == 0;
    header.uncompressed_length = read_be32(bytes.substr(3));
    header.payload_length = read_be32(bytes.substr(7));
    if (header.length == kRpcLongHeader) {
        header.account = std::string(bytes.substr(11, kKeySize));
        header.hash_key = std::string(bytes.substr(27, kKeySize));
    }
    return header;
}

}  // namespace

std::optional<RpcCallPacket> decode_rpc_packet(
    std::string_view packet,
    const std::function<std::optional<std::string>(std::string_view)>& key_for_account, std::string& error) {
    const auto header_length = packet.empty() ? 0u : static_cast<unsigned char>(packet[0]);
    if ((header_length != kRpcShortHeader && header_length != kRpcLongHeader) ||
        packet.size() < 1u + header_length) {
        error = "header length " + std::to_string(header_length) + " is not 11 or 43 within the packet";
        return std::nullopt;
    }
    RpcCallPacket call;
    call.header = read_header(packet.substr(1, header_length));
    std::string_view body = packet.substr(1 + header_length);
    std::string plain;
    if (call.header.encrypted) {
        const auto key =
            call.header.length == kRpcLongHeader ? key_for_account(call.header.account) : std::nullopt;
        if (!key) {
            error = "encrypted call without a known account";
            return std::nullopt;
        }
        const auto opened = aes128_cbc_decrypt(body, *key, *key);
        if (!opened) {
            error = "body does not decrypt";
            return std::nullopt;
        }
        call.key = *key;
        plain = *opened;
    } else {
        if (body.size() < call.header.payload_length) {
            error = "payload shorter than its header says";
            return std::nullopt;
        }
        plain = body.substr(0, call.header.payload_length);
    }
    if (!call.header.compressed) {
        call.message = std::move(plain);
        return call;
    }
    auto inflated = zlib_inflate(plain, call.header.uncompressed_length);
    if (!inflated) {
        error = "body does not inflate to its declared length";
        return std::nullopt;
    }
    call.message = std::move(*inflated);
    return call;
}

std::string encode_rpc_frame(std::string_view message, RpcHeader header, std::string_view key,
                             std::optional<std::uint32_t> declared_length) {
    const std::string compressed = zlib_compress(message);
    const std::string body = header.encrypted ? aes128_cbc_encrypt(compressed, key, key) : compressed;
    std::string packet;
    packet += static_cast<char>(header.length);
    packet += header.encrypted ? '\0' : '\1';
    packet += static_cast<char>(header.version);
    packet += '\0';  // compressed
    append_be32(packet, declared_length.value_or(static_cast<std::uint32_t>(message.size())));
    append_be32(packet, static_cast<std::uint32_t>(compressed.size()));
    if (header.length == kRpcLongHeader) {
        header.account.resize(kKeySize, '\0');
        header.hash_key.resize(kKeySize, '\0');
        packet += header.account + header.hash_key;
    }
    std::string frame;
    append_be32(frame, static_cast<std::uint32_t>(packet.size() + body.size()));
    return frame + packet + body;
}

}  // namespace loopback
