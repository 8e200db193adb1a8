#include "peers/loopback/lc_service.h"

#include <chrono>
#include <gtest/gtest.h>
#include <proto/ContactMaintain.pb.h>
#include <proto/GetStatusResponse.pb.h>
#include <proto/KickoutNotify.pb.h>
#include <proto/KickoutResponse.pb.h>
#include <proto/LoginResponse.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <proto/SendMsgResponse.pb.h>
#include <proto/UserStatusNotify.pb.h>
#include <proto/parse.h>

#include "hang_guard.h"
#include "keys_fixture.h"
#include "lc_test_client.h"

namespace loopback_test {
namespace {

using namespace std::chrono_literals;
using loopback::LcRecord;
using loopback::LongConnectionService;

constexpr std::uint64_t kServerTime = 1700000000123456;

class LongConnectionTest : public KeysFixture {
protected:
    void SetUp() override {
        KeysFixture::SetUp();
        service_.set_server_clock([] { return kServerTime; });
        ASSERT_TRUE(service_.start()) << service_.last_error();
    }

    // A client logged in as the test account; its session key in session_key_.
    LcTestClient logged_in_client() {
        LcTestClient client(service_.port(), kLoginKey);
        std::uint32_t code = 0;
        session_key_ = client.login(kUserId, kToken, 1, code);
        EXPECT_EQ(code, 200u);
        EXPECT_EQ(session_key_.size(), 16u);
        return client;
    }

    LongConnectionService service_{accounts_};
    std::string session_key_;
};

TEST_F(LongConnectionTest, LoginAnswersUnderTheProposedKeyAndRequestsUnderTheSessionKey) {
    LcTestClient client(service_.port(), kLoginKey);
    ASSERT_TRUE(client.connected());
    std::uint32_t code = 0;
    const std::string session_key = client.login(kUserId, kToken, 3, code);
    EXPECT_EQ(code, 200u);
    ASSERT_EQ(session_key.size(), 16u);

    const auto login_reply = service_.wait_for(loopback::sent(loopback::kLcLogin), hang_guard::limit(1s));
    ASSERT_TRUE(login_reply);
    proto::LoginResponse response;
    ASSERT_TRUE(login_reply->read(response));
    EXPECT_EQ(response.encrypt_method(), proto::EncryptMethod_2);
    EXPECT_EQ(response.server_time(), kServerTime);
    EXPECT_EQ(login_reply->seq_no, 3u);
    EXPECT_TRUE(login_reply->response);

    service_.on_request(kGetDevStatus, [](const loopback::LcRequest& call) {
        proto::GetDevStatusResponse reply;
        reply.mutable_base_response()->set_code(call.user_id == kUserId ? 200 : 500);
        return reply.SerializeAsString();
    });
    ASSERT_TRUE(client.send(kGetDevStatus, false, 7, "", session_key));
    const auto reply = client.read(session_key);
    ASSERT_TRUE(reply) << "the reply must decrypt under the session key";
    EXPECT_EQ(reply->command, kGetDevStatus);
    EXPECT_TRUE(reply->response);
    EXPECT_EQ(reply->header_byte, 0x24);
    EXPECT_EQ(reply->ext.seq_no(), 7u);
    EXPECT_EQ(reply->ext.timestamp(), kServerTime);
    proto::GetDevStatusResponse status;
    ASSERT_TRUE(proto::ParseMessage(reply->message, status));
    EXPECT_EQ(status.base_response().code(), 200u);
}

TEST_F(LongConnectionTest, RefusedLoginsGetTheirCodeAndNoSession) {
    accounts_->add({20002, "token-of-20002-abcdefgh", "privatekey-20002"});
    accounts_->refuse_login(20002, {1405, "locked"});
    struct Case {
        std::uint32_t user_id;
        std::string token;
        std::uint32_t code;
    };
    for (const Case& c : {Case{kUserId, "wrong-token", 1401}, Case{99999, kToken, 1401},
                          Case{20002, "token-of-20002-abcdefgh", 1405}}) {
        SCOPED_TRACE(c.user_id);
        LcTestClient client(service_.port(), kLoginKey);
        std::uint32_t code = 0;
        EXPECT_EQ(client.login(c.user_id, c.token, 1, code), "");
        EXPECT_EQ(code, c.code);
    }
    EXPECT_EQ(service_.logged_in_links(), 0u);
    accounts_->allow_login(20002);
    LcTestClient client(service_.port(), kLoginKey);
    std::uint32_t code = 0;
    EXPECT_EQ(client.login(20002, "token-of-20002-abcdefgh", 1, code).size(), 16u);
}

TEST_F(LongConnectionTest, HeartbeatsAreAnsweredUnlessTurnedOffAndOtherRequestsWaitForAReplyRule) {
    constexpr std::uint16_t kGetUserStatus = 49;
    service_.on_request(kGetDevStatus, [](const loopback::LcRequest&) { return std::string(); });
    LcTestClient client = logged_in_client();
    ASSERT_TRUE(client.send(kHeartbeat, false, 11, "", session_key_));
    auto reply = client.read(session_key_);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->command, kHeartbeat);
    EXPECT_EQ(reply->ext.seq_no(), 11u);

    // Unanswered: a heartbeat once turned off, and a command without handler or default code.
    service_.answer_heartbeats(false);
    ASSERT_TRUE(client.send(kHeartbeat, false, 12, "", session_key_));
    ASSERT_TRUE(client.send(kGetUserStatus, false, 13, "", session_key_));
    ASSERT_TRUE(client.send(kGetDevStatus, false, 14, "", session_key_));
    reply = client.read(session_key_);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->ext.seq_no(), 14u);

    service_.set_default_reply_code(200);
    ASSERT_TRUE(client.send(kHeartbeat, false, 15, "", session_key_));
    ASSERT_TRUE(client.send(kGetUserStatus, false, 16, "", session_key_));
    reply = client.read(session_key_);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->ext.seq_no(), 16u);
    proto::GetDevStatusResponse status;  // field 1 is BaseResponse in every reply
    ASSERT_TRUE(proto::ParseMessage(reply->message, status));
    EXPECT_EQ(status.base_response().code(), 200u);
}

TEST_F(LongConnectionTest, ChatPushCarriesItsTimeStampAndTheAckIsRecordedDecoded) {
    LcTestClient client = logged_in_client();
    proto::SendMsgRequest chat;
    chat.mutable_payload()->set_msg_id("m-1");
    chat.mutable_payload()->mutable_from()->set_id(30003);
    chat.mutable_payload()->add_to()->set_id(kUserId);
    ASSERT_EQ(service_.push(kSendMsg, chat, {kUserId, 1234567}), 1u);

    const auto push = client.read(session_key_);
    ASSERT_TRUE(push);
    EXPECT_EQ(push->command, kSendMsg);
    EXPECT_FALSE(push->response);
    EXPECT_EQ(push->ext.timestamp(), 1234567u);
    EXPECT_EQ(push->ext.seq_no(), 0u);
    proto::SendMsgRequest pushed;
    ASSERT_TRUE(proto::ParseMessage(push->message, pushed));
    EXPECT_EQ(pushed.payload().msg_id(), "m-1");

    proto::SendMsgResponse ack;
    ack.mutable_base_response()->set_code(200);
    ack.mutable_session()->set_id(30003);
    ack.set_msg_id("m-1");
    ASSERT_TRUE(client.send(kSendMsg, true, 0, ack.SerializeAsString(), session_key_));
    const auto recorded = service_.wait_for(loopback::received(kSendMsg, true), hang_guard::limit(2s));
    ASSERT_TRUE(recorded);
    proto::SendMsgResponse seen;
    ASSERT_TRUE(recorded->read(seen));
    EXPECT_EQ(seen.msg_id(), "m-1");
    EXPECT_EQ(seen.session().id(), 30003u);
}

TEST_F(LongConnectionTest, NoticesGoOutAsRequestsWithTheirBodies) {
    LcTestClient client = logged_in_client();
    proto::ContactMaintain contact;
    contact.set_option(proto::ContactOption_ClearBadge);
    proto::UserStatusNotify presence;
    presence.add_status_list(30003);
    presence.add_status_list(1);
    proto::KickoutNotify kickout;
    kickout.set_device_type(1);
    const std::string empty;
    struct Case {
        std::uint16_t command;
        std::string message;
    };
    for (const Case& c : {Case{41, contact.SerializeAsString()}, Case{80, empty},
                          Case{82, presence.SerializeAsString()}, Case{83, kickout.SerializeAsString()}}) {
        SCOPED_TRACE(c.command);
        ASSERT_EQ(service_.push_bytes(c.command, c.message), 1u);
        const auto notice = client.read(session_key_);
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->command, c.command);
        EXPECT_FALSE(notice->response);
        EXPECT_EQ(notice->message, c.message);
        EXPECT_EQ(notice->ext.timestamp(), kServerTime);
    }
    // A header-only acknowledgement (command 80) is recorded too.
    ASSERT_TRUE(client.send(80, true, 0, "", session_key_));
    EXPECT_TRUE(service_.wait_for(loopback::received(80, true), hang_guard::limit(2s)));
}

TEST_F(LongConnectionTest, UndecodablePacketsAreRecordedAndBadFramingEndsTheLink) {
    LcTestClient client = logged_in_client();
    ASSERT_TRUE(client.send(kGetDevStatus, false, 5, "abc", "another key 16by"));
    const auto bad = service_.wait_for(
        [](const LcRecord& r) { return r.direction == LcRecord::Direction::received && !r.decoded; },
        hang_guard::limit(2s));
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->command, kGetDevStatus);

    ASSERT_TRUE(client.send_bytes(loopback::raw::length_prefix(4 * 1024 * 1024 + 1)));
    EXPECT_TRUE(client.at_end());
}

// Faults: each is seen by a raw reader exactly as asked for.

TEST_F(LongConnectionTest, RawFaultBytesArriveExactly) {
    LcTestClient client = logged_in_client();
    for (const std::string& bytes :
         {loopback::raw::length_prefix(4 * 1024 * 1024 + 1), loopback::raw::length_prefix(7),
          loopback::raw::unknown_command(25), loopback::raw::undecryptable_body(kGetDevStatus)}) {
        ASSERT_EQ(service_.send_raw(bytes), 1u);
        std::string seen;
        while (seen.size() < bytes.size()) {
            const std::string more = client.read_some();
            ASSERT_FALSE(more.empty());
            seen += more;
        }
        EXPECT_EQ(seen, bytes);
    }
    EXPECT_EQ(loopback::raw::unknown_command(25).size(), 8u);
    EXPECT_EQ(loopback::raw::undecryptable_body(1).size(), 23u);
}

TEST_F(LongConnectionTest, SplitPacketLeavesInTwoWritesWithThePauseBetween) {
    LcTestClient client = logged_in_client();
    const struct {
        const char* name;
        std::chrono::milliseconds pause;
    } cases[] = {{"a pause that runs out", 150ms}, {"a pause the test ends", loopback::kHeldReplies}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t earlier = service_.records().size();
        service_.split_next_packet(5, c.pause);
        ASSERT_EQ(service_.push_bytes(80, ""), 1u);
        ASSERT_EQ(service_.push_bytes(80, ""), 1u);  // must not overtake the second half
        const auto begin = std::chrono::steady_clock::now();
        std::string first = client.read_some();
        // A reader slower than the pause finds both halves waiting; the held pause shows the
        // first half alone whatever the machine's load.
        if (c.pause == loopback::kHeldReplies) {
            EXPECT_EQ(first.size(), 5u);
            service_.release_split_packet();
        }
        std::string rest;
        while (first.size() + rest.size() < 2 * 16 + 8 + 8) {
            const std::string more = client.read_some();
            ASSERT_FALSE(more.empty());
            rest += more;
        }
        if (c.pause != loopback::kHeldReplies) {
            EXPECT_GE(std::chrono::steady_clock::now() - begin, 100ms);
        }
        const auto records = service_.records();
        std::string expected;
        for (std::size_t i = earlier; i < records.size(); ++i)
            if (records[i].direction == LcRecord::Direction::sent && records[i].command == 80)
                expected += records[i].raw;
        EXPECT_EQ(first + rest, expected);
    }
}

TEST_F(LongConnectionTest, MergedPacketsLeaveInOneWrite) {
    LcTestClient client = logged_in_client();
    service_.merge_next_packets(3);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(service_.push_bytes(80, ""), 1u);
    const std::string together = client.read_some();
    std::string expected;
    for (const auto& r : service_.records())
        if (r.direction == LcRecord::Direction::sent && r.command == 80) expected += r.raw;
    EXPECT_EQ(together, expected);
    EXPECT_GT(expected.size(), 0u);
}

TEST_F(LongConnectionTest, DelayedReplyIsOvertakenByLaterReplies) {
    LcTestClient client = logged_in_client();
    service_.set_default_reply_code(200);
    service_.set_reply_delay(kGetDevStatus, 150ms);
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.send(kGetDevStatus, false, 21, "", session_key_));
    ASSERT_TRUE(client.send(kHeartbeat, false, 22, "", session_key_));
    const auto first = client.read(session_key_);
    const auto second = client.read(session_key_);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->ext.seq_no(), 22u);
    EXPECT_EQ(second->ext.seq_no(), 21u);
    EXPECT_GE(std::chrono::steady_clock::now() - begin, 150ms);
}

TEST_F(LongConnectionTest, DroppedLinksEndAndAcceptingStopsAndResumesOnTheSamePort) {
    LcTestClient client = logged_in_client();
    service_.drop_links();
    EXPECT_TRUE(client.at_end());

    const std::uint16_t port = service_.port();
    service_.stop_accepting();
    EXPECT_FALSE(LcTestClient(port, kLoginKey).connected());
    ASSERT_TRUE(service_.resume_accepting()) << service_.last_error();
    EXPECT_EQ(service_.port(), port);
    LcTestClient again(port, kLoginKey);
    std::uint32_t code = 0;
    EXPECT_EQ(again.login(kUserId, kToken, 1, code).size(), 16u);
}

TEST_F(LongConnectionTest, StartFailsWithoutALoginKey) {
    winport::set_service_keys_file(folder_.wide("missing.ini"));
    LongConnectionService keyless(accounts_);
    EXPECT_FALSE(keyless.start());
    EXPECT_NE(keyless.last_error(), "");
}

}  // namespace
}  // namespace loopback_test
