// One libFuzzer target over what the SDK reads from its servers. The first byte picks the reader;
// the rest is what the server sent, and for the two packet readers the next byte's low bit has
// the harness encrypt the body first, as the server would, so that inputs reach what lies behind
// the cipher. A long-connection packet is one packet as the socket's reader cuts it from the
// stream, so its length field is made the packet's length. An RPC reply is the packet after its
// length prefix. A business notice is the chat message's content, UTF-8. A pushed chat message is
// the body of its packet as the receiver takes it out.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <proto/SendMsgRequest.pb.h>
#include <proto/parse.h>
#include <rapidjson/document.h>
#include <string>
#include <string_view>
#include <vector>

#include "framework/text.h"
#include "parlo_base/account_mgr.h"
#include "parlo_core/crypt.h"
#include "parlo_message_convert/message_utils.h"
#include "parlo_message_convert/type_convertor.h"
#include "parlo_net/net_pack.h"
#include "parlo_net/pack_crypt.h"
#include "rpc/EnterService.h"
#include "rpc/reply_reading.h"
#include "svcbridge/biz_json.h"

namespace {

namespace enter = pro::ferlo::vod::cross::client::enter::service;

enum reader : uint8_t { long_connection_packet, rpc_reply, biz_notice, pushed_message, reader_count };

// The session's key the encrypted replies are read under: any 16 bytes do.
const std::string session_key = "0123456789abcdef";

// The bytes of `packet` from `body_at` on replaced by what `encrypt` makes of them.
template <class Encrypt>
void encrypt_body(std::vector<unsigned char>& packet, size_t body_at, Encrypt encrypt) {
    if (body_at >= packet.size()) return;
    std::vector<unsigned char> encrypted;
    if (!encrypt(encrypted, packet.data() + body_at, uint32_t(packet.size() - body_at))) __builtin_trap();
    packet.resize(body_at);
    packet.insert(packet.end(), encrypted.begin(), encrypted.end());
}

// The RPC packet with its body encrypted under the session's key, when its header asks for AES.
std::vector<unsigned char> with_encrypted_body(const uint8_t* data, size_t size) {
    constexpr size_t short_header = 11;
    std::vector<unsigned char> packet(data, data + size);
    const size_t header_length = packet.empty() ? 0 : packet[0];
    if (header_length >= short_header && header_length < packet.size() && packet[1] == 0)
        encrypt_body(packet, 1 + header_length, parlo::thrift::Encryption);
    return packet;
}

// As the long connection reads a packet the socket's reader cut: the length field always matches.
void read_long_connection_packet(const uint8_t* data, size_t size) {
    constexpr size_t fixed_header = 8;
    if (size < 1 + fixed_header) return;
    std::vector<uint8_t> packet(data + 1, data + size);
    if (data[0] & 1) {
        const size_t head_length = std::max<size_t>(fixed_header, (packet[4] & 0x0F) * 2);
        const auto under_session_key = [](std::vector<unsigned char>& out, const unsigned char* in,
                                          uint32_t length) {
            static const unsigned char zero_iv[16] = {};
            const auto* key = reinterpret_cast<const unsigned char*>(session_key.data());
            return parlo::common::Crypt::AES_Encrypt_CBC_128(out, in, length, key, zero_iv);
        };
        encrypt_body(packet, head_length, under_session_key);
    }
    const uint32_t length = uint32_t(packet.size());
    for (int i = 0; i < 4; ++i) packet[i] = uint8_t(length >> (24 - 8 * i));
    parlo::network::NetPack::Response response;
    response.unserializeFromBuffer(packet);
}

template <class Result, class Record>
void read_reply_of(const parlo::rpc::OpenedReply& reply) {
    Record record;
    Result result;
    result.success = &record;
    parlo::rpc::read_result(reply, result);
}

// As a service call reads its reply: the packet opened, then the message within the reply's
// bounds, and for a reply the result of the method the input's second byte picks (bits 1-2)
// among replies with lists and trees.
void read_rpc_reply(const uint8_t* data, size_t size) {
    if (size == 0) return;
    const bool encrypt = data[0] & 1;
    const unsigned method = (data[0] >> 1) & 3;
    const std::vector<unsigned char> packet = encrypt ? with_encrypted_body(data + 1, size - 1)
                                                      : std::vector<unsigned char>(data + 1, data + size);
    if (packet.empty()) return;
    try {
        std::vector<unsigned char> message;
        if (!parlo::thrift::PackCrypt::DecodeBuffer(message, packet.data(), uint32_t(packet.size()))) return;
        const parlo::rpc::OpenedReply reply = parlo::rpc::open_reply(
            std::string_view(reinterpret_cast<const char*>(message.data()), message.size()),
            parlo::rpc::kReplyLimits);
        if (reply.kind != parlo::rpc::OpenedReply::Kind::result) return;
        switch (method) {
            case 0:
                read_reply_of<enter::EnterService_getDepartmentInfo_presult, enter::DepartmentInfoResult>(reply);
                break;
            case 1:
                read_reply_of<enter::EnterService_getDepartmentInfos_presult, enter::DepartmentInfosResult>(reply);
                break;
            case 2:
                read_reply_of<enter::EnterService_getUserEnters_presult, enter::UserEntersResult>(reply);
                break;
            default:
                read_reply_of<enter::EnterService_searchEnter_presult, enter::SearchEnterResult>(reply);
                break;
        }
    } catch (const std::exception&) {
        // A reply that cannot be read fails its call; the next one is read afresh.
    }
}

// The members the notice handlers read, each as the handler reads it.
void read_biz_notice(const uint8_t* data, size_t size) {
    const std::wstring text = qel::kx::utility::utf8_to_wide(std::string(reinterpret_cast<const char*>(data), size));
    rapidjson::Document document;
    if (!qel::pub::JsonParseObject(text, document)) return;
    for (const char* name : {"eventCode", "bizTypeCode", "bizGroupCode", "sid", "latestVersion", "minimumVersion"})
        qel::pub::JsonGetString(document, name);
    for (const char* name : {"msgType", "noticeType", "enterId", "attachNum", "feedbackFlag", "status"})
        qel::pub::JsonGetIntOrZero(document, name);
    qel::pub::JsonGetInt64(document, "sendTime");
    rapidjson::Value inner;
    if (qel::pub::JsonGetObject(document, "data", inner)) {
        qel::pub::JsonGetIntOrZero(inner, "deviceType");
        qel::pub::JsonToText(inner);
    }
    qel::pub::JsonToText(document);
}

// As the receiver reads a pushed chat message and the store indexes it: the request, the message
// with its body of the payload's kind (forwards nest bodies of any kind), and a rich text's text
// and pictures.
void read_pushed_message(const uint8_t* data, size_t size) {
    proto::SendMsgRequest request;
    if (!proto::ParseMessage(data, size, request)) return;
    const proto::MsgPayload& payload = request.payload();
    parlo::common::TypeConvertor::From(payload, false);
    if (payload.msg_type() == proto::MSG_TYPE_RICH_TEXT) parlo::common::MessageUtils::ReadRichText(payload.content());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    parlo::manager::accountMgr.setPrivateKey(session_key);
    parlo::manager::accountMgr.setSessionKey(session_key);
    parlo::manager::accountMgr.setEncryptType(2);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t* rest = data + 1;
    const size_t rest_size = size - 1;
    switch (data[0] % reader_count) {
        case long_connection_packet:
            read_long_connection_packet(rest, rest_size);
            break;
        case rpc_reply:
            read_rpc_reply(rest, rest_size);
            break;
        case biz_notice:
            read_biz_notice(rest, rest_size);
            break;
        case pushed_message:
            read_pushed_message(rest, rest_size);
            break;
        default:
            break;
    }
    return 0;
}
