#pragma once

// One call of a service of the RPC listener, written by the generated client and its reply read
// by it, on a real round trip.
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <rpc/compact_protocol.h>
#include <string>
#include <thrift/protocol/TMultiplexedProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include "rpc_test_client.h"

namespace loopback_test {

// `send` writes the call with a `Client` of the multiplexed service `service`, `receive` reads
// the reply with one; encrypted under `session` unless there is none.
template <class Client, class Send, class Receive>
void generated_call(std::uint16_t port, const std::string& service, const std::optional<RpcSession>& session,
                    Send send, Receive receive) {
    auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
    Client writer(std::make_shared<apache::thrift::protocol::TMultiplexedProtocol>(
        parlo::rpc::compact_protocol(buffer), service));
    send(writer);
    const std::string reply = rpc_exchange(port, rpc_call_frame(buffer->getBufferAsString(), session));
    ASSERT_GT(reply.size(), 4u);
    const auto packet = open_rpc_reply(reply.substr(4), session ? session->private_key : std::string());
    ASSERT_TRUE(packet);
    Client reader(parlo::rpc::packet_reader(packet->message));
    receive(reader);
}

}  // namespace loopback_test
