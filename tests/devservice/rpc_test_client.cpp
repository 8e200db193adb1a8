/*
 * Speaks the service's RPC framing from the client's side. rpc_call_frame compresses a message,
 * encrypts it if there is a session and puts header and lengths in front; rpc_exchange sends the
 * frame over a new connection and collects the raw answer; open_rpc_reply takes the packet without
 * its 4-byte prefix, which the caller removes, and undoes the steps in reverse.
 */
#include "rpc_test_client.h"

#include <sys/socket.h>
#include <sys/time.h>

#include "peers/loopback/cipher.h"
#include "peers/loopback/tcp.h"

namespace loopback_test {
namespace {

void put32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

std::uint32_t get32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    // Without the unsigned char cast, a byte of 0x80 or more could be sign-extended over the bits
    // above it. The caller must make sure that four bytes exist from `at` on.
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

}  // namespace

std::string rpc_call_frame(const std::string& message, const std::optional<RpcSession>& session) {
    const std::string compressed = loopback::zlib_compress(message);
    std::string header;
    header += session ? '\0' : '\1';  // 0: encrypted
    header += '\2';                   // version
    header += '\0';                   // 0: compressed
    put32(header, static_cast<std::uint32_t>(message.size()));
    put32(header, static_cast<std::uint32_t>(compressed.size()));
    std::string body = compressed;
    if (session) {
        // 11 + 16 + 16 gives the 43-byte header, provided both strings have at least 16
        // characters; substr does not pad shorter ones.
        header += session->token.substr(0, 16) + session->hash_key.substr(0, 16);
        const std::string key = session->private_key.substr(0, 16);
        body = loopback::aes128_cbc_encrypt(compressed, key, key);
    }
    // Neither length counts itself: a plain 30-byte body makes a packet of 1 + 11 + 30 = 42 bytes
    // and a frame of 46.
    std::string packet = static_cast<char>(header.size()) + header + body;
    std::string frame;
    put32(frame, static_cast<std::uint32_t>(packet.size()));
    return frame + packet;
}

std::optional<RpcReplyPacket> open_rpc_reply(const std::string& packet, const std::string& private_key) {
    if (packet.empty()) return std::nullopt;
    RpcReplyPacket reply;
    reply.header_length = static_cast<std::uint8_t>(packet[0]);
    // The length byte and at least 11 header bytes make offsets 0 to 11 readable, which the fixed
    // reads below need.
    if (reply.header_length < 11 || packet.size() < 1u + reply.header_length) return std::nullopt;
    reply.encrypted = packet[1] == 0;
    const bool compressed = packet[3] == 0;
    reply.uncompressed_length = get32(packet, 4);
    const std::uint32_t payload_length = get32(packet, 8);
    std::string body = packet.substr(1 + reply.header_length);
    if (reply.encrypted) {
        const std::string key = private_key.substr(0, 16);
        auto plain = loopback::aes128_cbc_decrypt(body, key, key);
        if (!plain) return std::nullopt;
        body = *plain;
    } else {
        // Drops bytes past the declared payload; the min keeps too large a length from padding the
        // body with zeros.
        body.resize(std::min<std::size_t>(body.size(), payload_length));
    }
    if (!compressed) {
        reply.message = body;
        return reply;
    }
    auto inflated = loopback::zlib_inflate(body, reply.uncompressed_length);
    if (!inflated) return std::nullopt;
    reply.message = *inflated;
    return reply;
}

std::string rpc_exchange(std::uint16_t port, const std::string& frame) {
    loopback::Socket socket = loopback::connect_local(port);
    if (!socket.valid() || !socket.write_all(frame)) return {};
    const timeval patience{5, 0};
    setsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    std::string bytes;
    char chunk[4096];
    for (;;) {
        // The cast widens before adding: in 32 bits, 4 + 0xFFFFFFFF would wrap to 3 and end the
        // wait at once.
        if (bytes.size() >= 4 && bytes.size() >= 4 + static_cast<std::size_t>(get32(bytes, 0))) return bytes;
        const std::size_t count = socket.read_some(chunk, sizeof chunk);
        if (count == 0) return bytes;
        bytes.append(chunk, count);
    }
}

}  // namespace loopback_test
