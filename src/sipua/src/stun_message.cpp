#include "sipua/stun_message.h"

#include <algorithm>
#include <cstring>

#include "sipua/byte_order.h"

namespace sipua {

namespace {

constexpr uint16_t binding_request = 0x0001;
constexpr uint16_t binding_success = 0x0101;
constexpr uint16_t binding_error = 0x0111;
constexpr size_t check_size = 44;      // header, PRIORITY, USE-CANDIDATE and a role
constexpr size_t min_error_size = 28;  // header and an ERROR-CODE of no reason

size_t padded(size_t length) {
    return (length + 3) & ~size_t(3);
}

// The message's own length when the datagram holds it; 0 when it is no STUN message.
size_t message_length(const uint8_t* data, size_t length) {
    if (!data || length < stun_header_size || read_be32(data + 4) != stun_magic_cookie) return 0;
    const size_t total = stun_header_size + read_be16(data + 2);
    return total <= length ? total : 0;
}

}  // namespace

void stun_write_header(uint8_t* at, uint16_t type, const uint8_t transaction[12]) {
    write_be16(at, type);
    write_be16(at + 2, 0);
    write_be32(at + 4, stun_magic_cookie);
    std::memcpy(at + 8, transaction, 12);
}

size_t stun_finish(uint8_t* message, size_t end) {
    write_be16(message + 2, uint16_t(end - stun_header_size));
    return end;
}

bool stun_writer::write(uint16_t type, const void* value, size_t length) {
    if (length > 0xFFFF || end_ > limit_ || limit_ - end_ < 4 + padded(length)) return false;
    write_be16(message_ + end_, type);
    write_be16(message_ + end_ + 2, uint16_t(length));
    if (length) std::memcpy(message_ + end_ + 4, value, length);
    std::memset(message_ + end_ + 4 + length, 0, padded(length) - length);
    end_ += 4 + padded(length);
    return true;
}

stun_reader::stun_reader(const uint8_t* message, size_t length)
    : message_(message), at_(stun_header_size), end_(message_length(message, length)) {}

bool stun_reader::next(uint16_t& type, const uint8_t*& value, size_t& length) {
    if (end_ == 0 || at_ >= end_) return false;
    if (end_ - at_ < 4) {
        cut_ = true;
        return false;
    }
    const size_t size = read_be16(message_ + at_ + 2);
    if (end_ - at_ - 4 < size) {
        cut_ = true;
        return false;
    }
    type = read_be16(message_ + at_);
    value = message_ + at_ + 4;
    length = size;
    // The padding of the last attribute may be missing.
    at_ = std::min(end_, at_ + 4 + padded(size));
    return true;
}

size_t stun_build_check(uint8_t* buffer, size_t room, const stun_check& check) {
    if (!buffer || room < check_size) return 0;
    stun_write_header(buffer, binding_request, check.transaction);
    stun_writer writer(buffer, room);
    uint8_t value[8];
    write_be32(value, check.priority);
    writer.write(stun_attr_priority, value, 4);
    if (check.use_candidate) writer.write(stun_attr_use_candidate, nullptr, 0);
    write_be64(value, check.tie_breaker);
    writer.write(check.role == ice_role_controlling ? stun_attr_ice_controlling : stun_attr_ice_controlled,
                 value, 8);
    return stun_finish(buffer, writer.end());
}

stun_class stun_classify(const uint8_t* data, size_t length) {
    if (message_length(data, length) == 0) return stun_invalid;
    switch (read_be16(data) & 0x0110) {
        case 0x0000:
            return stun_request;
        case 0x0010:
            return stun_indication;
        case 0x0100:
            return stun_success;
        default:
            return stun_error_response;
    }
}

bool stun_parse_check(const uint8_t* data, size_t length, stun_check& out) {
    if (message_length(data, length) <= stun_header_size) return false;
    stun_check check;
    std::memcpy(check.transaction, data + 8, 12);
    stun_reader reader(data, length);
    uint16_t type;
    const uint8_t* value;
    size_t size;
    while (reader.next(type, value, size)) {
        if (type == stun_attr_priority) {
            if (size != 4) return false;
            check.priority = read_be32(value);
        } else if (type == stun_attr_use_candidate) {
            check.use_candidate = 1;
        } else if (type == stun_attr_ice_controlled || type == stun_attr_ice_controlling) {
            if (size != 8) return false;
            check.role = type == stun_attr_ice_controlling ? ice_role_controlling : ice_role_controlled;
            check.tie_breaker = read_be64(value);
        }
    }
    if (reader.cut()) return false;
    out = check;
    return true;
}

size_t stun_build_success(uint8_t* buffer, size_t room, const stun_check& request,
                          const sock_address& source) {
    uint8_t value[20];
    size_t length = 0;
    if (!buffer || stun_xor_encode(source, request.transaction, value, length) != 0 || room < 24 + length)
        return 0;
    stun_write_header(buffer, binding_success, request.transaction);
    stun_writer writer(buffer, room);
    writer.write(stun_attr_xor_mapped_address, value, length);
    return stun_finish(buffer, writer.end());
}

size_t stun_build_error(uint8_t* buffer, size_t room, const stun_check& request, const stun_error& error) {
    if (!buffer || room < min_error_size) return 0;
    stun_write_header(buffer, binding_error, request.transaction);
    const size_t reason = strnlen(error.reason, sizeof error.reason - 1);
    uint8_t value[4 + sizeof error.reason];
    value[0] = value[1] = 0;
    value[2] = uint8_t(error.code / 100);
    value[3] = uint8_t(error.code % 100);
    std::memcpy(value + 4, error.reason, reason);
    // Cut to the room when needed: the reason is the part that may shrink.
    const size_t fits = std::min(4 + reason, (room - stun_header_size - 4) & ~size_t(3));
    stun_writer writer(buffer, room);
    writer.write(stun_attr_error_code, value, fits);
    return stun_finish(buffer, writer.end());
}

bool stun_parse_error(const uint8_t* data, size_t length, stun_error& out) {
    if (stun_classify(data, length) != stun_error_response) return false;
    out = stun_error{};
    stun_reader reader(data, length);
    uint16_t type;
    const uint8_t* value;
    size_t size;
    while (reader.next(type, value, size)) {
        if (type != stun_attr_error_code) continue;
        if (size < 4) break;
        out.code = uint16_t(value[2] * 100 + value[3]);
        const size_t reason = std::min(size - 4, sizeof out.reason - 1);
        std::memcpy(out.reason, value + 4, reason);
        out.reason[reason] = 0;
        break;
    }
    return true;
}

int stun_xor_encode(const sock_address& address, const uint8_t transaction[12], uint8_t out[20],
                    size_t& length) {
    const int family = address.family();
    if (family != AF_INET && family != AF_INET6 && family != 0) return -1;
    uint8_t mask[16];
    write_be32(mask, stun_magic_cookie);
    std::memcpy(mask + 4, transaction, 12);
    out[0] = 0;
    write_be16(out + 2, uint16_t(address.port() ^ (stun_magic_cookie >> 16)));
    if (family == AF_INET6) {
        out[1] = 2;
        for (int i = 0; i < 16; ++i) out[4 + i] = address.v6.sin6_addr.s6_addr[i] ^ mask[i];
        length = 20;
    } else {
        out[1] = 1;
        const auto* bytes = reinterpret_cast<const uint8_t*>(&address.v4.sin_addr);
        for (int i = 0; i < 4; ++i) out[4 + i] = bytes[i] ^ mask[i];
        length = 8;
    }
    return 0;
}

int stun_decode_address(const uint8_t* value, size_t length, bool xor_coded, const uint8_t transaction[12],
                        sock_address& out) {
    if (!value || length < 4 || value[0] != 0) return -1;
    const bool v4 = value[1] == 1 && length == 8;
    const bool v6 = value[1] == 2 && length == 20;
    if (!v4 && !v6) return -1;
    uint8_t mask[16] = {};
    if (xor_coded) {
        write_be32(mask, stun_magic_cookie);
        std::memcpy(mask + 4, transaction, 12);
    }
    const uint16_t port = uint16_t(read_be16(value + 2) ^ (xor_coded ? stun_magic_cookie >> 16 : 0));
    sock_address address;
    if (v4) {
        address.v4.sin_family = AF_INET;
        address.v4.sin_port = htons(port);
        auto* bytes = reinterpret_cast<uint8_t*>(&address.v4.sin_addr);
        for (int i = 0; i < 4; ++i) bytes[i] = value[4 + i] ^ mask[i];
    } else {
        address.v6.sin6_family = AF_INET6;
        address.v6.sin6_port = htons(port);
        for (int i = 0; i < 16; ++i) address.v6.sin6_addr.s6_addr[i] = value[4 + i] ^ mask[i];
    }
    out = address;
    return 0;
}

}  // namespace sipua
