// A client that gets a reply it did not ask for fails the call and leaves whatever follows
// the reply unread.

#include <gtest/gtest.h>
#include <rpc/ConfigService.h>
#include <thrift/async/TConcurrentClientSyncInfo.h>

#include "rpc_namespaces.h"
#include "rpc_test_support.h"

namespace {

using apache::thrift::TException;
using apache::thrift::protocol::TMessageType;
using apache::thrift::transport::TMemoryBuffer;

// A reply message to the call's sequence id; `with_result` false leaves out field 0.
std::string reply(const std::string& name, TMessageType type, int32_t seqid, bool with_result) {
    auto buffer = std::make_shared<TMemoryBuffer>();
    auto protocol = parlo::rpc::compact_protocol(buffer);
    protocol->writeMessageBegin(name, type, seqid);
    config::ConfigService_getConfigs_result result;
    result.success.__set_resultcode(200);
    result.__isset.success = with_result;
    result.write(protocol.get());
    protocol->writeMessageEnd();
    return buffer->getBufferAsString();
}

int32_t seqid_of(const std::string& call) {
    std::string name;
    TMessageType type;
    int32_t seqid = 0;
    parlo::rpc::packet_reader(call)->readMessageBegin(name, type, seqid);
    return seqid;
}

struct Case {
    const char* name;
    bool concurrent;
    std::string reply_name;
    TMessageType reply_type;
    bool with_result;
    std::string error;
};

TEST(RpcClientReplies, ReplyOfAnotherMethodOrTypeFailsWithoutReadingOn) {
    using namespace apache::thrift::protocol;
    const Case cases[] = {
        {"call message as reply", false, "getConfigs", T_CALL, true,
         "getConfigs failed: invalid message type"},
        {"oneway message as reply", true, "getConfigs", T_ONEWAY, true,
         "getConfigs failed: invalid message type"},
        {"reply for another method", false, "getConfig", T_REPLY, true,
         "getConfigs failed: wrong method name"},
        {"reply for another method, concurrent client", true, "getConfig", T_REPLY, true,
         "TProtocolException: Invalid data"},
        {"reply without result", false, "getConfigs", T_REPLY, false, "getConfigs failed: unknown result"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string next;  // a good reply queued behind the bad one
        auto transport = std::make_shared<rpc_test::LoopbackTransport>([&](const std::string& call) {
            int32_t seqid = seqid_of(call);
            next = reply("getConfigs", T_REPLY, seqid, true);
            return reply(c.reply_name, c.reply_type, seqid, c.with_result) + next;
        });
        auto protocol = parlo::rpc::compact_protocol(transport);
        config::ConfigsResult result;
        try {
            if (c.concurrent) {
                config::ConfigServiceConcurrentClient(
                    protocol, std::make_shared<apache::thrift::async::TConcurrentClientSyncInfo>())
                    .getConfigs(result, 0);
            } else {
                config::ConfigServiceClient(protocol).getConfigs(result, 0);
            }
            ADD_FAILURE() << "call succeeded";
        } catch (const TException& e) {
            EXPECT_STREQ(e.what(), c.error.c_str());
        }
        EXPECT_EQ(transport->unread(), next.size());
        EXPECT_FALSE(result.__isset.configs);
    }
}

}  // namespace
