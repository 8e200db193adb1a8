/*
 * Runs a loopback RpcService behind a real TCP port and checks it from the outside. The generated
 * Thrift client never touches a socket here: it writes a call into memory, rpc_call_frame wraps
 * those bytes, rpc_exchange carries them, open_rpc_reply unwraps the answer and the generated
 * client reads it back. The fixture gives each test its own started service, so installed
 * handlers, faults and the call log do not pass from one test to the next.
 */
#include "peers/loopback/rpc_service.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <rpc/ConfigService.h>
#include <rpc/compact_protocol.h>
#include <sys/socket.h>
#include <thrift/TApplicationException.h>
#include <thrift/protocol/TMultiplexedProtocol.h>
#include <thrift/transport/TBufferTransports.h>
#include <unistd.h>

#include "keys_fixture.h"
#include "lc_test_client.h"
#include "peers/loopback/lc_service.h"
#include "rpc_test_client.h"

namespace loopback_test {
namespace {

using namespace std::chrono_literals;
using apache::thrift::TApplicationException;
using apache::thrift::protocol::TMultiplexedProtocol;
using apache::thrift::transport::TMemoryBuffer;
using loopback::RpcFault;
namespace config = ::pro::ferlo::sys::cross::client::config::service;

// The multiplexed protocol sends this name and the method's joined by a colon, as in
// ZedorAveruvConfigService:getConfigs; the call log is expected to hold the two parts separately.
const std::string kConfigService = "ZedorAveruvConfigService";
const RpcSession kRpcSession{kToken, "hashkey-10001-xyz", kPrivateKey};

// The codes 200 and 201 tell which method ran, and the texts repeat the arguments to show that
// they arrived: client_info "desk" with version 3 must come back as "no login: desk v3". Methods
// not overridden keep the empty bodies of the Null base.
class ConfigHandler : public config::ConfigServiceNull {
public:
    void getConfigsNoLogin(config::ConfigsResult& out, const std::string& client_info,
                           int32_t version) override {
        out.resultcode = 200;
        out.resultmsg = "no login: " + client_info + " v" + std::to_string(version);
    }
    void getConfigs(config::ConfigsResult& out, int32_t version) override {
        out.resultcode = 201;
        out.resultmsg = "logged in v" + std::to_string(version);
    }
};

// A call of ConfigService written by the generated client into a buffer.
template <class Write>
std::string config_call(Write write, const std::string& service = kConfigService) {
    auto buffer = std::make_shared<TMemoryBuffer>();
    auto protocol = std::make_shared<TMultiplexedProtocol>(parlo::rpc::compact_protocol(buffer), service);
    // Given one protocol, the client uses it for both directions. Only the send_ half is called,
    // so nothing waits for a reply and the buffer ends up holding just the call.
    config::ConfigServiceClient client(protocol);
    write(client);
    return buffer->getBufferAsString();
}

// The generated client's reading of a reply message.
template <class Read>
void read_config_reply(const std::string& message, Read read) {
    // A recv_ function reads the message header first and throws the TApplicationException it
    // finds in an EXCEPTION reply, which ReplyFaultsShapeTheReply relies on.
    config::ConfigServiceClient client(parlo::rpc::packet_reader(message));
    read(client);
}

std::string no_login_call() {
    return config_call([](config::ConfigServiceClient& c) { c.send_getConfigsNoLogin("desk", 3); });
}

std::string logged_in_call() {
    return config_call([](config::ConfigServiceClient& c) { c.send_getConfigs(9); });
}

class RpcServiceTest : public KeysFixture {
protected:
    void SetUp() override {
        KeysFixture::SetUp();
        ASSERT_TRUE(service_.start()) << service_.last_error();
    }

    // The reply packet of one exchange, opened with the test session's key.
    std::optional<RpcReplyPacket> exchange(const std::string& message, bool encrypted) {
        const std::string reply = rpc_exchange(
            service_.port(), rpc_call_frame(message, encrypted ? std::optional(kRpcSession) : std::nullopt));
        // Fewer than four bytes is not even a length prefix, so it counts as no reply; the check
        // also keeps substr(4) from throwing.
        if (reply.size() < 4) return std::nullopt;
        return open_rpc_reply(reply.substr(4), kPrivateKey);
    }

    loopback::RpcService service_{accounts_};
};

TEST_F(RpcServiceTest, InstalledHandlersAnswerPlainAndEncryptedCallsFramedAlike) {
    service_.install<config::ConfigServiceIf>(std::make_shared<ConfigHandler>());

    const auto plain = exchange(no_login_call(), false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->header_length, 11);
    EXPECT_FALSE(plain->encrypted);
    config::ConfigsResult result;
    read_config_reply(plain->message, [&](auto& client) { client.recv_getConfigsNoLogin(result); });
    EXPECT_EQ(result.resultcode, 200);
    EXPECT_EQ(result.resultmsg, "no login: desk v3");

    const auto sealed = exchange(logged_in_call(), true);
    ASSERT_TRUE(sealed) << "the reply must open under the account's private key";
    // 32 bytes more than the plain header, the same size as an encrypted call's.
    EXPECT_EQ(sealed->header_length, 43);
    EXPECT_TRUE(sealed->encrypted);
    read_config_reply(sealed->message, [&](auto& client) { client.recv_getConfigs(result); });
    EXPECT_EQ(result.resultcode, 201);
    EXPECT_EQ(result.resultmsg, "logged in v9");

    const auto calls = service_.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].service, kConfigService);
    EXPECT_EQ(calls[0].method, "getConfigsNoLogin");
    EXPECT_FALSE(calls[0].encrypted);
    EXPECT_EQ(calls[1].method, "getConfigs");
    EXPECT_TRUE(calls[1].encrypted);
}

TEST_F(RpcServiceTest, GeneratedDefaultsAnswerUntilAHandlerIsInstalled) {
    const auto reply = exchange(no_login_call(), false);
    ASSERT_TRUE(reply);
    config::ConfigsResult result;
    // Were the field missing from the reply, -1 would remain, so the 0 below shows that it was
    // sent and read.
    result.resultcode = -1;
    read_config_reply(reply->message, [&](auto& client) { client.recv_getConfigsNoLogin(result); });
    EXPECT_EQ(result.resultcode, 0);
}

TEST_F(RpcServiceTest, UnknownMethodsAndServicesGetAnExceptionReply) {
    struct Case {
        std::string service;
        std::string method;
        std::string text;
    };
    for (const Case& c : {Case{kConfigService, "noSuchMethod", "Invalid method name"},
                          Case{"NoSuchService", "getConfigs", "Unknown service"}}) {
        SCOPED_TRACE(c.method);
        const std::string call = config_call(
            [&](config::ConfigServiceClient& client) {
                // The generated client has no send_ function for a method that does not exist, so
                // the message is written by hand: an empty argument struct under sequence number
                // 5, which the reply must repeat. Going through the client's output protocol still
                // puts the service name in front, because the type is T_CALL.
                auto* protocol = client.getOutputProtocol().get();
                protocol->writeMessageBegin(c.method, apache::thrift::protocol::T_CALL, 5);
                protocol->writeStructBegin("args");
                protocol->writeFieldStop();
                protocol->writeStructEnd();
                protocol->writeMessageEnd();
            },
            c.service);
        const auto reply = exchange(call, false);
        ASSERT_TRUE(reply);
        auto reader = parlo::rpc::packet_reader(reply->message);
        std::string name;
        apache::thrift::protocol::TMessageType type;
        int32_t seqid = 0;
        reader->readMessageBegin(name, type, seqid);
        EXPECT_EQ(type, apache::thrift::protocol::T_EXCEPTION);
        EXPECT_EQ(seqid, 5);
        TApplicationException exception;
        exception.read(reader.get());
        EXPECT_NE(std::string(exception.what()).find(c.text), std::string::npos) << exception.what();
    }
}

TEST_F(RpcServiceTest, EncryptedCallOfAnUnknownAccountIsClosedUnanswered) {
    const RpcSession stranger{"unknown-token-0000000", "hash", "some-private-key"};
    EXPECT_EQ(rpc_exchange(service_.port(), rpc_call_frame(logged_in_call(), stranger)), "");
}

// Big-endian, as lengths are on the wire: 20971521 is 0x01400001 and gives the bytes 01 40 00 01.
// The braces build the string from a list of characters, so zero bytes are kept.
std::string be32(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

TEST_F(RpcServiceTest, LengthFaultsWriteExactlyTheirPrefixAndClose) {
    // Taken before any fault is set. The same call is sent again below, so its reply length must
    // match these first four bytes.
    const std::string normal = rpc_exchange(service_.port(), rpc_call_frame(no_login_call(), std::nullopt));
    ASSERT_GT(normal.size(), 4u);
    struct Case {
        RpcFault fault;
        std::string bytes;
    };
    // Where 10 is announced, rpc_exchange waits for 14 bytes and returns the 4 it has when the
    // connection closes.
    for (const Case& c : {Case{RpcFault::close_after_length(), normal.substr(0, 4)},
                          Case{RpcFault::reply_length(10), be32(10)},
                          Case{RpcFault::reply_length(20971521), be32(20971521)}}) {
        service_.set_fault(c.fault);
        EXPECT_EQ(rpc_exchange(service_.port(), rpc_call_frame(no_login_call(), std::nullopt)), c.bytes);
    }
}

TEST_F(RpcServiceTest, ReplyFaultsShapeTheReply) {
    service_.install<config::ConfigServiceIf>(std::make_shared<ConfigHandler>());

    service_.set_fault(RpcFault::exception("scripted failure"));
    auto reply = exchange(no_login_call(), false);
    ASSERT_TRUE(reply);
    config::ConfigsResult result;
    try {
        read_config_reply(reply->message, [&](auto& client) { client.recv_getConfigsNoLogin(result); });
        ADD_FAILURE() << "an EXCEPTION reply must throw";
    } catch (const TApplicationException& e) {
        EXPECT_STREQ(e.what(), "scripted failure");
    }

    // The handler still runs, as 201 shows, but the reply to an encrypted call comes back with the
    // 11-byte header. It can be opened because open_rpc_reply goes by the reply's own flag, not by
    // how the call was sent.
    service_.set_fault(RpcFault::plain_reply());
    reply = exchange(logged_in_call(), true);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->header_length, 11);
    EXPECT_FALSE(reply->encrypted);
    read_config_reply(reply->message, [&](auto& client) { client.recv_getConfigs(result); });
    EXPECT_EQ(result.resultcode, 201);

    service_.set_fault(RpcFault::uncompressed_length(0xFFFFFFFF));
    const std::string raw = rpc_exchange(service_.port(), rpc_call_frame(no_login_call(), std::nullopt));
    ASSERT_GT(raw.size(), 16u);
    // The uncompressed length sits at offset 8 of the raw bytes: 4 of frame prefix, 1 of header
    // length, 3 of flags and version. The body starts at 16, hence the size check above.
    EXPECT_EQ(raw.substr(8, 4), be32(0xFFFFFFFF));
    EXPECT_FALSE(open_rpc_reply(raw.substr(4), kPrivateKey)) << "the stream is shorter than declared";

    service_.set_fault(RpcFault::none());
    service_.set_reply_delay(120ms);
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_TRUE(exchange(no_login_call(), false));
    EXPECT_GE(std::chrono::steady_clock::now() - begin, 120ms);
}

// Connecting to another loopback address must fail: the services listen on 127.0.0.1 alone.
bool reachable_on(const char* address, std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    inet_pton(AF_INET, address, &target.sin_addr);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0;
    ::close(fd);
    return connected;
}

TEST_F(RpcServiceTest, TwoServicesRunAtOnceOnTheirOwnPortsOn127001Only) {
    loopback::LongConnectionService lc_one(accounts_);
    loopback::LongConnectionService lc_two(accounts_);
    loopback::RpcService rpc_two(accounts_);
    ASSERT_TRUE(lc_one.start());
    ASSERT_TRUE(lc_two.start());
    ASSERT_TRUE(rpc_two.start());
    const std::uint16_t ports[] = {lc_one.port(), lc_two.port(), service_.port(), rpc_two.port()};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NE(ports[i], 0);
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(ports[i], ports[j]);
        EXPECT_TRUE(reachable_on("127.0.0.1", ports[i]));
        EXPECT_FALSE(reachable_on("127.0.0.2", ports[i]));
    }
    for (auto* lc : {&lc_one, &lc_two}) {
        LcTestClient client(lc->port(), kLoginKey);
        std::uint32_t code = 0;
        EXPECT_EQ(client.login(kUserId, kToken, 1, code).size(), 16u);
    }
    EXPECT_TRUE(exchange(no_login_call(), false));
    EXPECT_EQ(
        open_rpc_reply(rpc_exchange(rpc_two.port(), rpc_call_frame(no_login_call(), std::nullopt)).substr(4),
                       kPrivateKey)
            .has_value(),
        true);
    // The bare connections of reachable_on carried no call, so each log holds just the one
    // exchange made with its own service.
    EXPECT_EQ(rpc_two.calls().size(), 1u);
    EXPECT_EQ(service_.calls().size(), 1u);
}

}  // namespace
}  // namespace loopback_test
