#include <rpc/reply_reading.h>
#include <string>
#include <thrift/TApplicationException.h>

namespace parlo::rpc {
namespace {

using apache::thrift::TApplicationException;
using apache::thrift::protocol::TProtocol;
using apache::thrift::protocol::TType;

// The text of an exception message. Read by hand: libthrift's own reader stores the peer's i32
// type in an enumeration without a fixed type, so a type outside the named ones is undefined
// behaviour when the text of an exception without a message is made from it.
std::string read_exception_text(TProtocol& protocol) {
    constexpr int16_t message_field = 1;
    constexpr int16_t type_field = 2;
    std::string message;
    int32_t type = TApplicationException::UNKNOWN;
    std::string name;
    protocol.readStructBegin(name);
    for (;;) {
        TType field_type;
        int16_t field = 0;
        protocol.readFieldBegin(name, field_type, field);
        if (field_type == apache::thrift::protocol::T_STOP) break;
        if (field == message_field && field_type == apache::thrift::protocol::T_STRING)
            protocol.readString(message);
        else if (field == type_field && field_type == apache::thrift::protocol::T_I32)
            protocol.readI32(type);
        else
            protocol.skip(field_type);
        protocol.readFieldEnd();
    }
    protocol.readStructEnd();
    if (!message.empty()) return message;
    if (type < TApplicationException::UNKNOWN || type > TApplicationException::UNSUPPORTED_CLIENT_TYPE)
        return "TApplicationException: type " + std::to_string(type);
    return TApplicationException(static_cast<TApplicationException::TApplicationExceptionType>(type)).what();
}

}  // namespace

OpenedReply open_reply(std::string_view message, ReadLimits limits) {
    OpenedReply reply;
    reply.protocol = packet_reader(message, limits);
    std::string name;
    apache::thrift::protocol::TMessageType type;
    int32_t seqid = 0;
    reply.protocol->readMessageBegin(name, type, seqid);
    if (type == apache::thrift::protocol::T_REPLY) {
        reply.kind = OpenedReply::Kind::result;
        return reply;
    }
    if (type == apache::thrift::protocol::T_EXCEPTION) {
        reply.kind = OpenedReply::Kind::exception;
        reply.exception_text = read_exception_text(*reply.protocol);
    } else {
        reply.protocol->skip(apache::thrift::protocol::T_STRUCT);
    }
    reply.protocol->readMessageEnd();
    reply.protocol->getTransport()->readEnd();
    return reply;
}

}  // namespace parlo::rpc
