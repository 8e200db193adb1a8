#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <thrift/protocol/TCompactProtocol.h>

#include "rpc/compact_protocol.h"

namespace parlo::rpc {

// One received reply message, opened within `limits` (packet_reader). For a reply the protocol
// stands at the method's result; an exception message was read whole, its text in
// `exception_text`; any other message was skipped whole, so reading a result from it fails.
struct OpenedReply {
    enum class Kind { result, exception, other };

    std::shared_ptr<apache::thrift::protocol::TCompactProtocol> protocol;
    Kind kind = Kind::other;
    std::string exception_text;
};

// Throws the protocol's exceptions for a message that cannot be read.
OpenedReply open_reply(std::string_view message, ReadLimits limits = kReplyLimits);

// Reads a method's result (a generated _presult, its `success` pointing at the reply record) from
// an opened reply and ends the message; whether the result carried the reply. Throws as above.
template <class Result>
bool read_result(const OpenedReply& reply, Result& result) {
    result.read(reply.protocol.get());
    reply.protocol->readMessageEnd();
    reply.protocol->getTransport()->readEnd();
    return result.__isset.success;
}

}  // namespace parlo::rpc
