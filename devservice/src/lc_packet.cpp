#include "peers/loopback/lc_packet.h"

#include <algorithm>
#include <proto/ext_header.h>

#include "peers/loopback/cipher.h"

namespace loopback {
namespace {

const std::string kZeroIv(kKeySize, '\0');

// Beyond this a packet's plaintext room is given back after use rather than kept for the
// thread's next packet.
constexpr std::size_t kKeptPlainBytes = 64 * 1024;

// The extension header as protobuf encodes it: each field that is not zero as a varint after its
// one-byte tag (field number << 3, wire type 0), in field order. The service's headers hold only
// the fields it sets. The generic encoder cost about 300 instructions a packet.
void append_ext_header(std::string& out, const proto::ExtHeader& ext) {
    char bytes[5 * 11];  // five fields, each a tag and at most ten bytes of varint
    std::size_t size = 0;
    const auto field = [&](int number, std::uint64_t value) {
        if (value == 0) return;
        bytes[size++] = static_cast<char>(number << 3);
        for (; value >= 0x80; value >>= 7) bytes[size++] = static_cast<char>(value | 0x80);
        bytes[size++] = static_cast<char>(value);
    };
    field(proto::ExtHeader::kDataOriLenFieldNumber, ext.data_ori_len());
    field(proto::ExtHeader::kTimestampFieldNumber, ext.timestamp());
    field(proto::ExtHeader::kRouteFlagFieldNumber, ext.route_flag());
    field(proto::ExtHeader::kSeqNoFieldNumber, ext.seq_no());
    field(proto::ExtHeader::kExpireTimestampFieldNumber, ext.expire_timestamp());
    out.append(bytes, size);
}

}  // namespace

std::uint32_t read_be32(std::string_view bytes) {
    const auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
    };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

void append_be32(std::string& out, std::uint32_t value) {
    append_be16(out, static_cast<std::uint16_t>(value >> 16));
    append_be16(out, static_cast<std::uint16_t>(value));
}

void append_be16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value & 0xFF);
}

std::string encode_lc_packet(const LcPacket& packet, std::string_view key) {
    // Only ciphered from: the thread's own room, which one large packet grew is given back after it.
    thread_local std::string plain;
    plain.clear();
    append_ext_header(plain, packet.ext);
    const std::size_t ext_size = plain.size();
    plain += packet.message;
    // The body is ciphered straight behind room left for the header, which needs its length.
    std::string out(kLcHeaderSize, '\0');
    if (!plain.empty()) aes128_cbc_encrypt_append(out, plain, key, kZeroIv);
    const auto total = static_cast<std::uint32_t>(out.size());
    const auto word = static_cast<std::uint16_t>((packet.response ? 0x8000 : 0) | (packet.command & 0x1FFF));
    const char header[kLcHeaderSize] = {static_cast<char>(total >> 24),         static_cast<char>(total >> 16),
                                        static_cast<char>(total >> 8),          static_cast<char>(total),
                                        static_cast<char>(0x20 | kLcHeaderSize / 2), static_cast<char>(ext_size),
                                        static_cast<char>(word >> 8),           static_cast<char>(word & 0xFF)};
    std::copy(header, header + kLcHeaderSize, out.begin());
    if (plain.capacity() > kKeptPlainBytes) std::string().swap(plain);
    return out;
}

LcHeader read_lc_header(std::string_view packet) {
    LcHeader header;
    header.total_length = read_be32(packet);
    header.header_length = (static_cast<unsigned char>(packet[4]) & 0x0F) * 2u;
    header.ext_length = static_cast<unsigned char>(packet[5]);
    const auto word = static_cast<std::uint16_t>(static_cast<unsigned char>(packet[6]) << 8 |
                                                 static_cast<unsigned char>(packet[7]));
    header.response = (word & 0x8000) != 0;
    header.command = word & 0x1FFF;
    return header;
}

std::optional<LcPacket> decode_lc_packet(std::string_view packet, std::string_view key, std::string& error) {
    const LcHeader header = read_lc_header(packet);
    if (header.header_length < kLcHeaderSize || header.header_length > packet.size()) {
        error = "header length " + std::to_string(header.header_length) + " outside the packet";
        return std::nullopt;
    }
    LcPacket decoded;
    decoded.command = header.command;
    decoded.response = header.response;
    const std::string_view body = packet.substr(header.header_length);
    if (body.empty() && header.ext_length == 0) return decoded;
    auto plain = aes128_cbc_decrypt(body, key, kZeroIv);
    if (!plain) {
        error = "body does not decrypt";
        return std::nullopt;
    }
    const std::string_view ext_bytes(plain->data(), std::min<std::size_t>(header.ext_length, plain->size()));
    if (header.ext_length > plain->size() ||
        !proto::ParseExtHeader(ext_bytes, decoded.ext)) {
        error = "extension header does not parse";
        return std::nullopt;
    }
    plain->erase(0, header.ext_length);
    decoded.message = std::move(*plain);
    return decoded;
}

LcStreamCutter::Status LcStreamCutter::next(std::string& packet, std::uint32_t& length) {
    if (buffer_.size() < 4) return Status::need_more;
    length = read_be32(buffer_);
    if (length < kLcHeaderSize || length > kLcMaxPacket) return Status::bad_length;
    if (buffer_.size() < length) return Status::need_more;
    packet.assign(buffer_, 0, length);
    buffer_.erase(0, length);
    return Status::packet;
}

}  // namespace loopback

namespace loopback::raw {
namespace {

std::string header(std::uint32_t total_length, std::uint16_t command) {
    std::string out;
    append_be32(out, total_length);
    out += static_cast<char>(0x20 | kLcHeaderSize / 2);
    out += '\0';
    append_be16(out, command);
    return out;
}

}  // namespace

std::string length_prefix(std::uint32_t total_length) {
    return header(total_length, kLcHeartbeat);
}

std::string unknown_command(std::uint16_t command) {
    return header(kLcHeaderSize, command);
}

std::string undecryptable_body(std::uint16_t command) {
    constexpr std::uint32_t kBodySize = 15;
    return header(kLcHeaderSize + kBodySize, command) + std::string(kBodySize, '\xA5');
}

}  // namespace loopback::raw
