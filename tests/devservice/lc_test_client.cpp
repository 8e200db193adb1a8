#include "lc_test_client.h"

#include <proto/LoginRequest.pb.h>
#include <proto/LoginResponse.pb.h>
#include <proto/parse.h>
#include <sys/socket.h>
#include <sys/time.h>

#include "peers/loopback/cipher.h"

namespace loopback_test {
namespace {

const std::string kZeroIv(16, '\0');

void put16(std::string& out, unsigned value) {
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value >> 16);
    put16(out, value & 0xFFFF);
}

unsigned byte_at(const std::string& bytes, std::size_t i) {
    return static_cast<unsigned char>(bytes[i]);
}

}  // namespace

LcTestClient::LcTestClient(std::uint16_t port, std::string login_key)
    : socket_(loopback::connect_local(port)), login_key_(std::move(login_key)) {
    if (!socket_.valid()) return;
    const timeval patience{5, 0};
    setsockopt(socket_.fd(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
}

bool LcTestClient::send(std::uint16_t command, bool response, std::uint32_t seq_no,
                        const std::string& message, const std::string& key) {
    proto::ExtHeader ext;
    if (seq_no != 0) ext.set_seq_no(seq_no);
    const std::string ext_bytes = ext.SerializeAsString();
    const std::string plain = ext_bytes + message;
    const std::string body =
        plain.empty() ? std::string() : loopback::aes128_cbc_encrypt(plain, key, kZeroIv);
    const bool login_request = command == kLogin && !response;
    const std::uint32_t header_size = login_request ? 10 : 8;
    std::string packet;
    put32(packet, header_size + static_cast<std::uint32_t>(body.size()));
    packet += static_cast<char>(0x20 | header_size / 2);
    packet += static_cast<char>(ext_bytes.size());
    put16(packet, (response ? 0x8000u : 0u) | command);
    if (login_request) put16(packet, 1);
    return socket_.write_all(packet + body);
}

std::optional<std::string> LcTestClient::read_raw_packet() {
    std::string packet(4, '\0');
    if (!socket_.read_exact(packet.data(), 4)) return std::nullopt;
    const std::uint32_t length =
        byte_at(packet, 0) << 24 | byte_at(packet, 1) << 16 | byte_at(packet, 2) << 8 | byte_at(packet, 3);
    if (length < 8 || length > 4 * 1024 * 1024) return std::nullopt;
    packet.resize(length);
    if (!socket_.read_exact(packet.data() + 4, length - 4)) return std::nullopt;
    return packet;
}

std::optional<ClientPacket> LcTestClient::read(const std::string& key) {
    auto raw = read_raw_packet();
    if (!raw) return std::nullopt;
    ClientPacket packet;
    packet.raw = *raw;
    packet.header_byte = static_cast<std::uint8_t>(byte_at(*raw, 4));
    const unsigned ext_length = byte_at(*raw, 5);
    const unsigned word = byte_at(*raw, 6) << 8 | byte_at(*raw, 7);
    packet.response = (word & 0x8000) != 0;
    packet.command = static_cast<std::uint16_t>(word & 0x1FFF);
    const std::size_t header_size = (packet.header_byte & 0x0F) * 2u;
    if (raw->size() == header_size) return packet;
    const auto plain = loopback::aes128_cbc_decrypt(std::string_view(*raw).substr(header_size), key, kZeroIv);
    if (!plain || ext_length > plain->size()) return std::nullopt;
    if (!proto::ParseMessage(plain->data(), ext_length, packet.ext)) return std::nullopt;
    packet.message = plain->substr(ext_length);
    return packet;
}

std::string LcTestClient::read_some() {
    std::string bytes(64 * 1024, '\0');
    bytes.resize(socket_.read_some(bytes.data(), bytes.size()));
    return bytes;
}

bool LcTestClient::at_end() {
    return read_some().empty();
}

std::string LcTestClient::login(std::uint32_t user_id, const std::string& token, std::uint32_t seq_no,
                                std::uint32_t& code, proto::DeviceType device_type) {
    const std::string proposal = "0123456789ABCDEF";
    proto::LoginRequest request;
    request.mutable_user()->set_id(user_id);
    request.mutable_user()->set_device_type(device_type);
    request.set_status(proto::DeviceStatus_1);
    request.set_token(token);
    request.set_encrypt_method(proto::EncryptMethod_2);
    request.set_enc_key(proposal);
    code = 0;
    if (!send(kLogin, false, seq_no, request.SerializeAsString(), login_key_)) return {};
    const auto reply = read(proposal);
    proto::LoginResponse response;
    if (!reply || !proto::ParseMessage(reply->message, response)) return {};
    code = response.base_response().code();
    return response.session_key();
}

}  // namespace loopback_test
