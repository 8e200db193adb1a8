// One libFuzzer target over what the SDK reads from its servers. The first byte picks the reader;
// the rest is what the server sent, and for the two packet readers the next byte's low bit has
// the harness encrypt the body first, as the server would, so that inputs reach what lies behind
// the cipher. A long-connection packet is one packet as the socket's reader cuts it from the
// stream, so its length field is made the packet's length; it then goes to the receiver as the
// connector hands it on (received_packets.h). An RPC reply is the packet after its length prefix
// (rpc_replies.h). A business notice is the chat message's content, UTF-8. A pushed chat message
// is the body of its packet as the receiver takes it out. A session sync's reply is the body of
// its packet (message_list_replies.h).

#include <cstddef>
#include <cstdint>
#include <proto/SendMsgRequest.pb.h>
#include <proto/parse.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string>

#include "framework/text.h"
#include "message_list_replies.h"
#include "parlo_message_convert/message_utils.h"
#include "parlo_message_convert/type_convertor.h"
#include "received_packets.h"
#include "rpc_replies.h"
#include "svcbridge/biz_json.h"

namespace {

using namespace sdk_fuzz;

enum reader : uint8_t {
    long_connection_packet,
    rpc_reply,
    biz_notice,
    pushed_message,
    message_list_reply,
    reader_count
};

// `value` as RapidJSON's own (recursive) writer writes it: within an input's length its nesting
// stays far from the stack's end.
std::wstring written_by_rapidjson(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return qel::kx::utility::utf8_to_wide(std::string(buffer.GetString(), buffer.GetSize()));
}

// The bridge's writing back, which keeps its own stack, traps unless it writes what RapidJSON's
// writer writes.
void write_back(const rapidjson::Value& value) {
    if (qel::pub::JsonToText(value) != written_by_rapidjson(value)) __builtin_trap();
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
        write_back(inner);
    }
    write_back(document);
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
    start_receiving();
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
        case message_list_reply:
            read_message_list_reply(rest, rest_size);
            break;
        default:
            break;
    }
    return 0;
}
