#include "parlo_net/pack_crypt.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <zlib.h>

#include "parlo_base/account_mgr.h"
#include "parlo_core/crypt.h"
#include "parlo_core/log.h"
#include "parlo_net/inflate_exactly.h"
#include "parlo_net/net_data_exception.h"
#include "parlo_net/pack_header.h"

namespace parlo::thrift {
namespace {

constexpr std::size_t keySize = 16;

// The AES key of RPC packets, or nothing when the session has none of 16 bytes.
std::optional<std::array<unsigned char, keySize>> sessionKey(const char* operation, const char* failure) {
    const std::string privateKey = manager::accountMgr.getPrivateKey();
    if (privateKey.empty()) {
        PARLO_LOG_AS(log::error, operation) << failure << " privateKey is null string.";
        return std::nullopt;
    }
    if (privateKey.size() < keySize) {
        PARLO_LOG_AS(log::error, operation) << failure << " privateKey is shorter than 16 bytes.";
        return std::nullopt;
    }
    std::array<unsigned char, keySize> key{};
    std::copy_n(privateKey.begin(), keySize, key.begin());
    return key;
}

[[noreturn]] void inflateFailed(int code) {
    PARLO_LOG_AS(log::error, "parlo::thrift::PackCrypt::DecodeBuffer")
        << "uncompress failed: " << zError(code);
    throw exception::NetDataException("uncompress data failed.");
}

[[noreturn]] void inflatedSizeIncorrect(std::uint32_t declared, std::size_t produced, bool more) {
    PARLO_LOG_AS(log::error, "parlo::thrift::PackCrypt::DecodeBuffer")
        << "uncompress data size incorrect. declared: " << declared << ", inflated: " << produced
        << (more ? " and more" : "");
    throw exception::NetDataException("uncompress data size incorrect.");
}

// The body inflated to exactly its declared length (network::inflateExactly).
std::vector<unsigned char> inflateBody(const unsigned char* body, std::size_t size, std::uint32_t declared) {
    network::Inflated inflated = network::inflateExactly(body, size, declared);
    if (inflated.outcome == network::Inflated::Outcome::streamFailed) inflateFailed(inflated.zlibCode);
    if (inflated.outcome == network::Inflated::Outcome::sizeIncorrect)
        inflatedSizeIncorrect(declared, inflated.produced, inflated.more);
    return std::move(inflated.bytes);
}

bool applyAes(bool encrypt, std::vector<unsigned char>& out, const unsigned char* in, std::uint32_t length) {
    const char* operation = encrypt ? "parlo::thrift::Encryption" : "parlo::thrift::Decryption";
    const auto key = sessionKey(operation, encrypt ? "Encryption error." : "Decryption error.");
    if (!key) return false;
    std::array<unsigned char, keySize> iv = *key;
    return encrypt ? common::Crypt::AES_Encrypt_CBC_128(out, in, length, key->data(), iv.data())
                   : common::Crypt::AES_Decrypt_CBC_128(out, in, length, key->data(), iv.data());
}

}  // namespace

bool Encryption(std::vector<unsigned char>& out, const unsigned char* in, std::uint32_t length) {
    return applyAes(true, out, in, length);
}

bool Decryption(std::vector<unsigned char>& out, const unsigned char* in, std::uint32_t length) {
    return applyAes(false, out, in, length);
}

bool PackCrypt::EncodeBuffer(std::vector<unsigned char>& out, const unsigned char* in, std::uint32_t length,
                             bool encrypt) {
    if (in == nullptr) {
        PARLO_LOGE << "inBuffer == nullptr";
        return false;
    }
    if (length == 0) {
        PARLO_LOGE << "size == 0";
        return false;
    }
    PackHeader header;
    header.uncompressedLength = length;
    header.encrypted = encrypt;
    if (encrypt) header.setAccount(manager::accountMgr.getToken());

    uLongf compressedSize = compressBound(length);
    std::vector<unsigned char> body(compressedSize);
    const int code = compress(body.data(), &compressedSize, in, length);
    if (code != Z_OK) {
        PARLO_LOGE << "compress error. code: " << code;
        return false;
    }
    body.resize(compressedSize);
    header.payloadLength = static_cast<std::uint32_t>(compressedSize);
    if (encrypt) {
        std::vector<unsigned char> encrypted;
        if (!Encryption(encrypted, body.data(), static_cast<std::uint32_t>(body.size()))) {
            PARLO_LOGE << "Encryption error.";
            return false;
        }
        body = std::move(encrypted);
    }
    const std::string headerBytes = header.toByteArray();
    out.clear();
    out.reserve(1 + headerBytes.size() + body.size());
    out.push_back(header.length());
    out.insert(out.end(), headerBytes.begin(), headerBytes.end());
    out.insert(out.end(), body.begin(), body.end());
    return true;
}

bool PackCrypt::DecodeBuffer(std::vector<unsigned char>& out, const unsigned char* packet,
                             std::uint32_t length) {
    if (packet == nullptr) {
        PARLO_LOGE << "inBuffer == nullptr";
        return false;
    }
    if (length == 0) {
        PARLO_LOGE << "size == 0";
        return false;
    }
    const std::uint8_t headerLength = packet[0];
    if (headerLength > length - 1) {
        PARLO_LOGE << "header length " << unsigned{headerLength} << " exceeds the packet, size: " << length;
        return false;
    }
    PackHeader header;
    header.writeBuffer(packet + 1, headerLength);
    const unsigned char* body = packet + 1 + headerLength;
    const std::uint32_t bodySize = length - 1 - headerLength;

    std::vector<unsigned char> payload;
    if (header.encrypted) {
        if (!Decryption(payload, body, bodySize)) {
            PARLO_LOGE << "Decryption error";
            return false;
        }
    } else {
        if (bodySize < header.payloadLength) {
            PARLO_LOGE << "payload shorter than its header says. payload: " << header.payloadLength
                       << ", body: " << bodySize;
            return false;
        }
        payload.assign(body, body + header.payloadLength);
    }
    if (!header.compressed) {
        out = std::move(payload);
        return true;
    }
    if (header.uncompressedLength > maxUncompressedLength) {
        PARLO_LOGE << "uncompressed length too large: " << header.uncompressedLength;
        return false;
    }
    out = inflateBody(payload.data(), payload.size(), header.uncompressedLength);
    return true;
}

}  // namespace parlo::thrift
