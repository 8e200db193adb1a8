#include <rpc/reply_reading.h>
#include <thrift/TApplicationException.h>

namespace parlo::rpc {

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
        apache::thrift::TApplicationException exception;
        exception.read(reply.protocol.get());
        reply.kind = OpenedReply::Kind::exception;
        reply.exception_text = exception.what();
    } else {
        reply.protocol->skip(apache::thrift::protocol::T_STRUCT);
    }
    reply.protocol->readMessageEnd();
    reply.protocol->getTransport()->readEnd();
    return reply;
}

}  // namespace parlo::rpc
