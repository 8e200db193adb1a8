/*
 * Writes and reads the packet header: total length, head word and command word in big-endian
 * order, then a certificate version for login. Request computes the fields in its constructor and
 * layOutHeader writes them in front of the space for the body. Response goes the other way: it
 * checks the fields, has DEPack decode what follows the header, and splits the plaintext into
 * extended header and body.
 */
#include "parlo_net/net_pack.h"

#include <arpa/inet.h>
#include <cstring>
#include <proto/BaseDefine.pb.h>
#include <proto/ext_header.h>
#include <string_view>

#include "parlo_base/certificate_mgr.h"
#include "parlo_core/log.h"
#include "parlo_net/de_pack.h"

namespace parlo::network {
namespace {

constexpr std::uint32_t shortHeader = 8;
constexpr std::uint32_t loginHeader = 10;
// The header length travels as a count of 2-byte units in four bits, so 15 * 2 = 30 is the most it
// can state.
constexpr std::uint32_t maxHeader = 30;
constexpr std::uint16_t versionBits = 0x2000;
constexpr std::uint16_t responseBit = 0x8000;
constexpr std::uint16_t commandBits = 0x1fff;

void putBigEndian16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value >> 8);
    at[1] = static_cast<std::uint8_t>(value);
}

void putBigEndian32(std::uint8_t* at, std::uint32_t value) {
    putBigEndian16(at, static_cast<std::uint16_t>(value >> 16));
    putBigEndian16(at + 2, static_cast<std::uint16_t>(value));
}

std::uint16_t bigEndian16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] << 8 | at[1]);
}

std::uint32_t bigEndian32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(bigEndian16(at)) << 16 | bigEndian16(at + 2);
}

}  // namespace

// bodyLength must already include the extended header, since extHeaderLength goes into the low
// byte of headWord but not into totalLength. An 8-byte header with a 5-byte extended header gives
// 0x2000 | 0x0400 | 0x05 = 0x2405.
NetPack::Request::Request(int cmdid, std::uint32_t bodyLength, std::uint8_t extHeaderLength) {
    const bool login = cmdid == proto::CID_Login;
    const std::uint32_t headLength = login ? loginHeader : shortHeader;
    if (login) certVer = htons(static_cast<std::uint16_t>(manager::certificateMgr.getCertificate().version));
    totalLength = headLength + bodyLength;
    headWord = versionBits;
    setHeadLength(static_cast<std::uint8_t>(headLength));
    headWord |= extHeaderLength;
    cmdWord = static_cast<std::uint16_t>(cmdid);
}

void NetPack::Request::setRequestType(int requestType) {
    if (requestType == 1) cmdWord |= responseBit;
}

// Adds bits without clearing earlier ones, so it may set a length once per request. Halving and
// shifting by 8 become one shift by 7: 10 gives 0x0500, read back as 5 * 2.
void NetPack::Request::setHeadLength(std::uint8_t length) {
    if (length > maxHeader) {
        PARLO_LOGF << "header length max size 30. current size: " << static_cast<unsigned>(length);
        return;
    }
    if (length % 2 != 0) PARLO_LOGE << "packet head size must is 4 multiples !!!";
    headWord |= static_cast<std::uint16_t>((length & 0xFE) << 7);
}

// Sizes the buffer for the whole packet but writes just the header, and returns the offset where
// the body starts. A reused buffer may still hold old bytes from there on, so the caller must
// overwrite them.
std::uint32_t NetPack::Request::layOutHeader(Bytes& buffer) const {
    buffer.resize(totalLength);
    putBigEndian32(buffer.data(), totalLength);
    putBigEndian16(buffer.data() + 4, headWord);
    putBigEndian16(buffer.data() + 6, cmdWord);
    std::uint32_t headLength = shortHeader;
    if (cmdWord == proto::CID_Login) {
        // Already in network order from the constructor, so the bytes are copied as they are.
        std::memcpy(buffer.data() + shortHeader, &certVer, sizeof certVer);
        headLength = loginHeader;
    }
    return headLength;
}

bool NetPack::Response::unserializeFromBuffer(const Bytes& buffer) {
    if (buffer.empty()) {
        PARLO_LOGE << "unserialize failed. buffer is empty";
        return false;
    }
    if (buffer.size() < shortHeader) {
        PARLO_LOGW << "unserialize failed. buffer count < 8. current pack head size is: " << loginHeader;
        return false;
    }
    totalLength = bigEndian32(buffer.data());
    headWord = bigEndian16(buffer.data() + 4);
    const std::uint16_t cmdWord = bigEndian16(buffer.data() + 6);
    certVer = 0;
    if (buffer.size() >= loginHeader) std::memcpy(&certVer, buffer.data() + shortHeader, sizeof certVer);
    // A command word of 0x8007 reads as requestType 1 and command 7.
    requestType = (cmdWord & responseBit) ? 1 : 0;
    cmd = cmdWord & commandBits;
    PARLO_LOGI << "len: " << totalLength << ", cmd: " << cmd << ", requestType: " << requestType
               << ", certVer: " << certVer;
    const std::uint32_t headLength = static_cast<std::uint32_t>((headWord >> 8) & 0x0F) * 2;
    if (totalLength < buffer.size()) {
        PARLO_LOGE << "unserialize failed. buffer size is error. pack total length: " << totalLength
                   << ", buffer size: " << buffer.size() << ", cmd: " << cmd;
        return false;
    }
    if (!proto::CommandId_IsValid(cmd)) {
        PARLO_LOGE << "unserialize failed.  cmd id not is valid. cmd: " << cmd;
        return false;
    }
    // A header shorter than the fixed eight bytes would make the body overlap them.
    if (headLength < shortHeader) {
        PARLO_LOGE << "unserialize failed. head size < 8, head size: " << headLength << ", cmd: " << cmd;
        return false;
    }
    if (headLength > loginHeader)
        PARLO_LOGW << "unserialize head size is " << headLength << ", but current head size is "
                   << loginHeader << ", cmd: " << cmd;
    Bytes plaintext;
    // The size check must come first: with a header of 30 and a buffer of 12 the subtraction would
    // wrap to a huge length.
    if (headLength > buffer.size() ||
        !DEPack::DecodePack(buffer.data() + headLength,
                            static_cast<std::uint32_t>(buffer.size() - headLength), plaintext)) {
        PARLO_LOGE << "DecodePack failed. cmd: " << cmd;
        return false;
    }
    // Counts plaintext bytes, as the extended header is encoded together with the body. Of 100
    // bytes with extLength 20, the first 20 are parsed and 80 become the body.
    const std::size_t extLength = headWord & 0xFF;
    extendHeader.reset();
    if (extLength != 0) {
        if (extLength > plaintext.size() ||
            !proto::ParseExtHeader(
                std::string_view(reinterpret_cast<const char*>(plaintext.data()), extLength),
                extendHeader.emplace())) {
            extendHeader.reset();
            PARLO_LOGE << "extend ParseFromArray failed cmd: " << cmd;
            return false;
        }
        PARLO_LOGI << "data_ori_len: " << extendHeader->data_ori_len()
                   << ", timestamp: " << extendHeader->timestamp()
                   << ", route_flag: " << extendHeader->route_flag() << ", seq_no: " << extendHeader->seq_no()
                   << ", expire_timestamp: " << extendHeader->expire_timestamp();
    }
    // Stays null when nothing follows the extended header; NetReceiver completes such a reply as a
    // success without calling its parser.
    body.reset();
    if (plaintext.size() > extLength) {
        // The body keeps the decrypted buffer: no second one, no copy beyond moving it forward.
        plaintext.erase(plaintext.begin(), plaintext.begin() + static_cast<std::ptrdiff_t>(extLength));
        body = std::make_shared<Bytes>(std::move(plaintext));
    }
    return true;
}

}  // namespace parlo::network
