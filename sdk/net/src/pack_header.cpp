#include "parlo_net/pack_header.h"

#include <algorithm>

#include "parlo_base/account_mgr.h"
#include "parlo_core/log.h"

namespace parlo::thrift {
namespace {

void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

std::uint32_t readBigEndian(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

// Never reads past `value`: a short value leaves the rest of the field zero.
PackHeader::Field fieldOf(const std::string& value) {
    PackHeader::Field field{};
    std::copy_n(value.begin(), std::min(value.size(), field.size()), field.begin());
    return field;
}

}  // namespace

std::string PackHeader::toByteArray() const {
    std::string bytes;
    bytes += static_cast<char>(encrypted ? 0 : 1);
    bytes += static_cast<char>(version);
    bytes += static_cast<char>(compressed ? 0 : 1);
    appendBigEndian(bytes, uncompressedLength);
    appendBigEndian(bytes, payloadLength);
    if (extended) {
        bytes.append(account.begin(), account.end());
        bytes.append(hashKey.begin(), hashKey.end());
    }
    return bytes;
}

void PackHeader::writeBuffer(const unsigned char* bytes, std::uint8_t headerLength) {
    if (headerLength < shortLength) {
        PARLO_LOGE << "buffer length fail";
        return;
    }
    encrypted = bytes[0] == 0;
    version = bytes[1];
    compressed = bytes[2] == 0;
    uncompressedLength = readBigEndian(bytes + 3);
    payloadLength = readBigEndian(bytes + 7);
    if (headerLength < extendedLength) return;
    std::copy_n(bytes + 11, fieldSize, account.begin());
    std::copy_n(bytes + 27, fieldSize, hashKey.begin());
    extended = true;
}

void PackHeader::setAccount(const std::string& token) {
    if (token.empty()) {
        account.fill(0);
        hashKey.fill(0);
        extended = false;
        return;
    }
    extended = true;
    account = fieldOf(token);
    hashKey = fieldOf(manager::accountMgr.getHashKey());
}

}  // namespace parlo::thrift
