// The program's chat over the long connection, against raw clients: a sent message reaches the
// other party as the link's user whatever it claims, and the session list and the history sync
// answer it from the store; a group admits only its members.
#include <gtest/gtest.h>
#include <proto/GetSyncMsgRequest.pb.h>
#include <proto/GetSyncMsgResponse.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <proto/SendMsgResponse.pb.h>
#include <proto/SessionListRequest.pb.h>
#include <proto/SessionListResponse.pb.h>
#include <proto/parse.h>

#include "message_service_fixture.h"
#include "peers/loopback/chat_pushes.h"
#include "peers/loopback/message_store.h"

namespace loopback_test {
namespace {

TEST_F(MessageServiceTest, AChatReachesTheOtherPartyAsTheLinkUserAndIsListedAndSyncedFromTheStore) {
    Signed sender = sign_in(kUserId, kToken);
    Signed receiver = sign_in(kOther, kOtherToken);
    // The message claims to come from the receiver itself.
    proto::SendMsgRequest forged = loopback::rich_text_push("m1", kOther, kOther, loopback::kUserSession,
                                                            {loopback::rich_text_piece("hello")});
    EXPECT_EQ(send_code(sender, forged, 2), 200u);

    const auto pushed = receiver.client->read(receiver.key);
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->command, kSendMsg);
    EXPECT_FALSE(pushed->response);
    proto::SendMsgRequest arrived;
    ASSERT_TRUE(proto::ParseMessage(pushed->message, arrived));
    EXPECT_EQ(arrived.payload().msg_id(), "m1");
    EXPECT_EQ(arrived.payload().from().id(), kUserId);

    proto::SessionListResponse sessions;
    ASSERT_TRUE(proto::ParseMessage(ask(receiver, kSessionList, proto::SessionListRequest(), 3), sessions));
    ASSERT_EQ(sessions.sessions_size(), 1);
    EXPECT_EQ(sessions.sessions(0).session_id(), kUserId);
    EXPECT_EQ(sessions.sessions(0).session_type(), loopback::kUserSession);

    proto::GetSyncMsgRequest asked;
    asked.set_session_id(kUserId);
    asked.set_session_type(loopback::kUserSession);
    asked.set_begin_time(0);
    asked.set_end_time(UINT64_MAX);
    asked.set_max_count(20);
    proto::GetSyncMsgResponse history;
    ASSERT_TRUE(proto::ParseMessage(ask(receiver, kSyncMessages, asked, 4), history));
    ASSERT_EQ(history.msgs_size(), 1);
    proto::SendMsgRequest synced;
    ASSERT_TRUE(proto::ParseMessage(history.msgs(0).msg_data(), synced));
    EXPECT_EQ(synced.payload().from().id(), kUserId);
    EXPECT_EQ(sessions.sessions(0).msg().msg_time(), history.msgs(0).msg_time());
}

TEST_F(MessageServiceTest, AGroupTakesMessagesFromItsMembersOnlyAndPushesThemToTheOthers) {
    Signed member = sign_in(kUserId, kToken);
    Signed stranger = sign_in(kOther, kOtherToken);
    const auto to_group = [](const char* id, std::uint32_t from) {
        return loopback::rich_text_push(id, from, kGroup, loopback::kGroupSession,
                                        {loopback::rich_text_piece("hi")});
    };
    EXPECT_EQ(send_code(stranger, to_group("g1", kOther), 2), 403u);
    EXPECT_TRUE(loopback::messages_of(*store_, "g:80001").empty());
    EXPECT_TRUE(loopback::conversations_of(*store_, kUserId).empty());

    EXPECT_EQ(send_code(member, to_group("g2", kUserId), 2), 200u);
    ASSERT_EQ(loopback::messages_of(*store_, "g:80001").size(), 1u);
    for (const std::uint32_t user : {static_cast<std::uint32_t>(kUserId), kThird}) {
        const auto listed = loopback::conversations_of(*store_, user);
        ASSERT_EQ(listed.size(), 1u) << user;
        EXPECT_EQ(listed[0].session, (loopback::SessionRef{kGroup, loopback::kGroupSession}));
    }
    EXPECT_TRUE(loopback::conversations_of(*store_, kOther).empty());
    // The push went out (to the other member) before the member's answer; the stranger's next
    // packet is the answer to its own request, no push.
    ASSERT_TRUE(stranger.client->send(kSessionList, false, 3, proto::SessionListRequest().SerializeAsString(),
                                      stranger.key));
    const auto next = stranger.client->read(stranger.key);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->response);
    EXPECT_EQ(next->command, kSessionList);
    proto::SendMsgRequest undecodable;
    EXPECT_EQ(send_code(member, undecodable, 4), 400u);
}

// The ids of the next `count` messages pushed to `who`.
std::vector<std::string> pushed_ids(Signed& who, std::size_t count) {
    std::vector<std::string> ids;
    while (ids.size() < count) {
        const auto packet = who.client->read(who.key);
        if (!packet) break;
        proto::SendMsgRequest pushed;
        if (!packet->response && packet->command == kSendMsg && proto::ParseMessage(packet->message, pushed))
            ids.push_back(pushed.payload().msg_id());
    }
    return ids;
}

// A message sent again under its id (a client that missed the answer sends it once more) is
// answered as stored and neither stored nor pushed a second time: by the service that took it,
// and by a service started on the same store afterwards, which finds the ids already there. The
// message sent after it is the sentinel: its push comes behind any second one.
TEST_F(MessageServiceTest, AMessageSentAgainUnderItsIdIsStoredAndPushedOnce) {
    const auto chat = [](const char* id) {
        return loopback::rich_text_push(id, kUserId, kOther, loopback::kUserSession,
                                        {loopback::rich_text_piece("hello")});
    };
    {
        Signed sender = sign_in(kUserId, kToken);
        Signed receiver = sign_in(kOther, kOtherToken);
        EXPECT_EQ(send_code(sender, chat("m1"), 2), 200u);
        EXPECT_EQ(send_code(sender, chat("m1"), 3), 200u);
        EXPECT_EQ(send_code(sender, chat("m2"), 4), 200u);
        EXPECT_EQ(pushed_ids(receiver, 2), (std::vector<std::string>{"m1", "m2"}));
    }
    loopback::LongConnectionService later(accounts_);
    loopback::MessageServiceOptions options;
    options.clock = [this] { return now_.load(); };
    loopback::install_message_service(later, store_, groups_, options);
    ASSERT_TRUE(later.start()) << later.last_error();
    Signed sender = sign_in(kUserId, kToken, proto::DeviceType_1, later.port());
    Signed receiver = sign_in(kOther, kOtherToken, proto::DeviceType_1, later.port());
    EXPECT_EQ(send_code(sender, chat("m1"), 2), 200u);
    EXPECT_EQ(send_code(sender, chat("m3"), 3), 200u);
    EXPECT_EQ(pushed_ids(receiver, 1), (std::vector<std::string>{"m3"}));
    std::vector<std::string> stored;
    for (const auto& item : loopback::messages_of(*store_, "u:10001:10002"))
        if (const auto payload = loopback::payload_of(item)) stored.push_back(payload->msg_id());
    EXPECT_EQ(stored, (std::vector<std::string>{"m1", "m2", "m3"}));
}

}  // namespace
}  // namespace loopback_test
