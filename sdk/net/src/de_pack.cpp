#include "parlo_net/de_pack.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <proto/BaseDefine.pb.h>

#include "parlo_base/account_mgr.h"
#include "parlo_base/certificate_mgr.h"
#include "parlo_core/crypt.h"
#include "parlo_core/log.h"
#include "parlo_net/kept_buffer.h"
#include "parlo_net/net_pack.h"
#include "parlo_net/session_pack.h"

namespace parlo::network {
namespace {

constexpr std::size_t keySize = 16;
constexpr std::size_t maxExtHeaderSize = 255;
constexpr std::array<unsigned char, keySize> zeroIv{};
constexpr int encryptNone = 0;
constexpr int encryptAes = 2;

using AesKey = std::array<unsigned char, keySize>;

// The key of a packet: the certificate's for a login, the session's for the rest. The peer's
// cipher takes the first 16 bytes of the key text; a shorter text has no such bytes.
bool packetKey(bool login, AesKey& key) {
    bool usable = false;
    if (login) {
        const std::string text = manager::certificateMgr.getCertificate().key;
        usable = text.size() >= keySize;
        if (usable) std::copy_n(text.begin(), keySize, key.begin());
    } else {
        // Copied without a text: a packet in each direction needs it.
        usable = manager::accountMgr.copySessionKey(key);
    }
    if (!usable)
        PARLO_LOG_AS(log::error, "parlo::network::DEPack")
            << (login ? "login key" : "session key") << " shorter than 16 bytes";
    return usable;
}

}  // namespace

bool DEPack::startPlaintext(const std::string& extHeader, Bytes& plaintext) {
    if (extHeader.size() > maxExtHeaderSize) {
        PARLO_LOGE << "extend header size > 256, size: " << extHeader.size();
        return false;
    }
    plaintext.assign(extHeader.begin(), extHeader.end());
    return true;
}

bool DEPack::appendMessage(const google::protobuf::MessageLite& message, Bytes& out) {
    const std::size_t start = out.size();
    const std::size_t size = message.ByteSizeLong();
    if (size > INT_MAX) {
        PARLO_LOGE << "message too large to encode. size: " << size;
        return false;
    }
    out.resize(start + size);
    if (message.SerializeToArray(out.data() + start, static_cast<int>(size))) return true;
    out.resize(start);
    return false;
}

std::string DEPack::extHeaderBytes(std::uint32_t seqNo, std::uint32_t routeFlag) {
    // Two varints in field order, each after its tag (field number << 3, wire type 0): at most
    // 12 bytes, which the string holds in place. The generic encoder cost about 280 instructions.
    char bytes[12];
    std::size_t size = 0;
    const auto field = [&](std::uint8_t number, std::uint32_t value) {
        if (value == 0) return;
        bytes[size++] = static_cast<char>(number << 3);
        for (; value >= 0x80; value >>= 7) bytes[size++] = static_cast<char>(value | 0x80);
        bytes[size++] = static_cast<char>(value);
    };
    field(proto::ExtHeader::kRouteFlagFieldNumber, routeFlag);
    field(proto::ExtHeader::kSeqNoFieldNumber, seqNo);
    return std::string(bytes, size);
}

bool DEPack::EncodePack(const std::shared_ptr<SessionPack>& pack, Bytes& packet) {
    if (!pack) {
        PARLO_LOGE << "EncodePack error. sessionPack is nullptr";
        return false;
    }
    const std::uint32_t seqNo = pack->getReqid();
    const std::uint32_t routeFlag = pack->getRouteFlag();
    const std::string extBytes = extHeaderBytes(seqNo, routeFlag);
    // Only ciphered from: the thread's own room, which one packet grew larger gives back at the next.
    thread_local Bytes plaintext;
    trimKept(plaintext);
    if (!startPlaintext(extBytes, plaintext)) return false;
    pack->requestToByteArray(plaintext);
    pack->setExtHeaderLength(static_cast<std::uint8_t>(extBytes.size()));
    PARLO_LOGD << "cmd: " << pack->cmdid << "(" << pack->getCmdName() << "), route_flag: " << routeFlag
               << ", seq_no: " << seqNo;
    AesKey key;
    if (!plaintext.empty() && !packetKey(pack->cmdid == proto::CID_Login, key)) return false;
    // The packet's length field has 32 bits, the header (at most 10 bytes) and the padding (at most
    // 16) included.
    if (plaintext.size() > UINT32_MAX - 32) {
        PARLO_LOGE << "aes encrypt input too large. size: " << plaintext.size();
        return false;
    }
    const auto bodyLength = static_cast<std::uint32_t>(
        plaintext.empty() ? 0 : common::Crypt::AES_CBC_128_CipherSize(plaintext.size()));
    NetPack::Request request(static_cast<int>(pack->cmdid), bodyLength, pack->getExtHeaderLength());
    request.setRequestType(static_cast<int>(pack->requestType));
    const std::uint32_t headLength = request.layOutHeader(packet);
    if (bodyLength != 0 && !common::Crypt::AES_Encrypt_CBC_128_Into(packet.data() + headLength, plaintext.data(),
                                                                    plaintext.size(), key.data(), zeroIv.data())) {
        PARLO_LOGE << "AES_Encrypt_CBC_128 failed";
        return false;
    }
    return true;
}

bool DEPack::DecodePack(const std::uint8_t* data, std::uint32_t length, Bytes& out) {
    if (!data) {
        PARLO_LOGE << "DecodePack failed. encyptBody is nullptr";
        return false;
    }
    if (length == 0) return true;
    switch (manager::accountMgr.getEncryptType()) {
        case encryptAes: {
            AesKey key;
            if (!packetKey(false, key)) return false;
            if (!common::Crypt::AES_Decrypt_CBC_128(out, data, length, key.data(), zeroIv.data())) {
                PARLO_LOGE << "AES_Decrypt_CBC_128 failed";
                return false;
            }
            return true;
        }
        case encryptNone:
            out.assign(data, data + length);
            return true;
        default:
            PARLO_LOGE << "encrypt not suppot";
            return false;
    }
}

}  // namespace parlo::network
