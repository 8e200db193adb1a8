#include "parlo_managers/chat_message_mgr.h"

#include <memory>
#include <proto/RecallMessage.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <string>

#include "message_managers_fixture.h"
#include "parlo_core/log_capture.h"
#include "parlo_managers/session_update_mgr.h"

namespace message_managers_test {
namespace {

using parlo::manager::chatMessageMgr;
using parlo::types::SessionType;
using message_database_test::row;
using Body = parlo::network::NewMessageBody;

constexpr std::uint32_t kUserSession = 1;
constexpr std::uint32_t kGroupSession = 2;
constexpr std::uint32_t kSystemSession = 3;  // a notice sender outside user and group sessions

std::shared_ptr<Body> body(const proto::MsgPayload& message, std::uint64_t time) {
    auto received = std::make_shared<Body>();
    received->request = std::make_shared<proto::SendMsgRequest>();
    *received->request->mutable_payload() = message;
    received->timestamp = time;
    return received;
}

std::string recallOf(std::uint64_t recalledTime) {
    proto::RecallMessage recall;
    recall.set_msg_time(recalledTime);
    return recall.SerializeAsString();
}

class ChatMessages : public MessageManagersTest {
protected:
    std::vector<std::string> rowsOf(const std::string& msgId) {
        return column("select session_id || ':' || msg_type || ':' || msg_time from message where msg_id='" +
                      msgId + "'");
    }
};

TEST_F(ChatMessages, BurstWhoseSecondMessageFailsCommitsTheOthers) {
    const parlo::manager::ChatMessageMgr::MessageBodies burst = {
        body(payload("a", kPeer, kUserSession, proto::MSG_TYPE_RICH_TEXT, "x"), 100),
        body(payload("", kPeer, kUserSession, proto::MSG_TYPE_RICH_TEXT, "x"), 200),  // no id: refused
        body(payload("c", kPeer, kUserSession, proto::MSG_TYPE_RICH_TEXT, "x"), 300),
    };
    parlo::log::CapturingAppender capture;
    EXPECT_TRUE(chatMessageMgr.saveReceivedMessages(burst));
    EXPECT_TRUE(capture.contains("insert message failed!! msgid: "));
    EXPECT_EQ(column("select msg_id from message order by msg_time"), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(storedRanges(), (std::vector<Range>{{0, 100, true}, {100, 300, false}}));
    EXPECT_TRUE(chatMessageMgr.saveReceivedMessages({}));
}

TEST_F(ChatMessages, RecallReplacesItsMessageAtTheRecalledTime) {
    ASSERT_TRUE(chatMessageMgr.saveReceivedMessages(
        {body(payload("m", kPeer, kUserSession, proto::MSG_TYPE_RICH_TEXT, "x"), 1000)}));
    ASSERT_TRUE(chatMessageMgr.saveReceivedMessages(
        {body(payload("m", kPeer, kUserSession, proto::MSG_TYPE_RECALL, recallOf(2000)), 3000)}));
    EXPECT_EQ(rowsOf("m"), std::vector<std::string>{"9:201:2000"});
    EXPECT_EQ(storedRanges(), (std::vector<Range>{{0, 1000, true}, {1000, 2000, false}}));
}

TEST_F(ChatMessages, RecallWhoseBodyNamesNoTimeIsStoredAtThePacketsTime) {
    const struct {
        const char* name;
        std::string msgId;
        std::uint32_t peer;
        std::string content;
    } cases[] = {{"empty body", "e", 11, ""}, {"time 0", "z", 12, recallOf(0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(chatMessageMgr.saveReceivedMessages(
            {body(payload(c.msgId, c.peer, kUserSession, proto::MSG_TYPE_RICH_TEXT, "x"), 1000)}));
        ASSERT_TRUE(chatMessageMgr.saveReceivedMessages(
            {body(payload(c.msgId, c.peer, kUserSession, proto::MSG_TYPE_RECALL, c.content), 3000)}));
        EXPECT_EQ(rowsOf(c.msgId), std::vector<std::string>{std::to_string(c.peer) + ":201:3000"});
        EXPECT_EQ(storedRanges(c.peer), (std::vector<Range>{{0, 1000, true}, {1000, 3000, false}}));
    }
}

TEST_F(ChatMessages, RecallWithNoTimeAnywhereKeepsTheRecalledRow) {
    ASSERT_TRUE(chatMessageMgr.saveReceivedMessages(
        {body(payload("m", kPeer, kUserSession, proto::MSG_TYPE_RICH_TEXT, "x"), 1000)}));
    parlo::log::CapturingAppender capture;
    EXPECT_TRUE(chatMessageMgr.saveReceivedMessages(
        {body(payload("m", kPeer, kUserSession, proto::MSG_TYPE_RECALL, ""), 0)}));
    EXPECT_TRUE(capture.contains("recall without a time, not stored."));
    EXPECT_EQ(rowsOf("m"), std::vector<std::string>{"9:1:1000"});
}

TEST_F(ChatMessages, RecallAimedAtAnotherSessionsMessageChangesNothing) {
    ASSERT_TRUE(chatMessageMgr.saveReceivedMessages(
        {body(payload("m", 5, kUserSession, proto::MSG_TYPE_RICH_TEXT, "x"), 1000)}));
    parlo::log::CapturingAppender capture;
    EXPECT_TRUE(chatMessageMgr.saveReceivedMessages(
        {body(payload("m", kPeer, kUserSession, proto::MSG_TYPE_RECALL, recallOf(1000)), 3000)}));
    EXPECT_TRUE(capture.contains("recall of a message of another session, not stored."));
    EXPECT_EQ(rowsOf("m"), std::vector<std::string>{"5:1:1000"});
    EXPECT_TRUE(storedRanges().empty());
}

TEST_F(ChatMessages, OfflineFlaggedRecallIsInsertedWithoutTouchingTheRanges) {
    constexpr std::uint32_t offline = 2;
    ASSERT_TRUE(chatMessageMgr.saveReceivedMessages({
        body(payload("m", kPeer, kUserSession, proto::MSG_TYPE_RECALL, recallOf(700), offline), 900),
        body(payload("n", kPeer, kUserSession, proto::MSG_TYPE_RICH_TEXT, "x", offline), 950),
    }));
    EXPECT_EQ(rowsOf("m"), std::vector<std::string>{"9:201:700"});
    EXPECT_TRUE(rowsOf("n").empty());
    EXPECT_TRUE(storedRanges().empty());
}

TEST_F(ChatMessages, PushedIdOfAnotherSessionsMessageIsNotStored) {
    const struct {
        const char* name;
        std::uint32_t from;
        std::uint32_t fromSessionType;
        std::vector<std::string> rows;
        bool refused;
    } cases[] = {
        {"another one-to-one user", 5, kUserSession, {"9:1:1000"}, true},
        {"a group", 77, kGroupSession, {"9:1:1000"}, true},
        {"the same session", kPeer, kUserSession, {"9:1:2000"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(chatMessageMgr.saveReceivedMessages(
            {body(payload("m", kPeer, kUserSession, proto::MSG_TYPE_RICH_TEXT, "mine"), 1000)}));
        const auto push = payload("m", c.from, c.fromSessionType, proto::MSG_TYPE_RICH_TEXT, "secret");
        parlo::log::CapturingAppender capture;
        EXPECT_TRUE(chatMessageMgr.saveReceivedMessages({body(push, 2000)}));
        EXPECT_EQ(rowsOf("m"), c.rows);
        EXPECT_EQ(capture.contains("message id of another session, not stored. msg.msg_id()=m,"), c.refused);
        EXPECT_FALSE(capture.contains("secret"));
        if (c.refused) {
            // The session list's last message follows the same rule, and no range is extended.
            EXPECT_TRUE(chatMessageMgr.replaceMessage(push, 3000));
            EXPECT_EQ(rowsOf("m"), c.rows);
            EXPECT_TRUE(storedRanges(c.from, static_cast<SessionType>(c.fromSessionType)).empty());
        }
        ASSERT_TRUE(messages().deleteMessage("m"));
    }
}

struct FilterCase {
    const char* name;
    std::uint32_t senderSessionType;
    proto::MessageType type;
    const char* content;
    bool filtered;
    bool parseError;
};

TEST_F(ChatMessages, OnlyBusinessNoticesOutsideChatsWithMsgTypeZeroAreFiltered) {
    // Nesting as deep as a packet allows: read without recursion, the reader's stack holds it.
    const std::string deep(1'000'000, '[');
    const std::string deepNotice = R"({"msgType":0,"nested":)" + deep + std::string(deep.size(), ']') + "}";
    const FilterCase cases[] = {
        {"notice in a one-to-one session", kUserSession, proto::MSG_TYPE_BIZ, R"({"msgType":0})", false,
         false},
        {"notice from a group", kGroupSession, proto::MSG_TYPE_BIZ, R"({"msgType":0})", false, false},
        {"notice with msgType 0", kSystemSession, proto::MSG_TYPE_BIZ, R"({"msgType":0})", true, false},
        {"notice with msgType 1", kSystemSession, proto::MSG_TYPE_BIZ, R"({"msgType":1})", false, false},
        {"notice without msgType", kSystemSession, proto::MSG_TYPE_BIZ, "{}", false, false},
        {"notice that is not JSON", kSystemSession, proto::MSG_TYPE_BIZ, "{msgType", false, true},
        {"notice that is an array", kSystemSession, proto::MSG_TYPE_BIZ, "[0]", false, true},
        {"notice that is a number", kSystemSession, proto::MSG_TYPE_BIZ, "0", false, true},
        {"rich text outside chats", kSystemSession, proto::MSG_TYPE_RICH_TEXT, R"({"msgType":0})", false,
         false},
        {"notice nested a million deep", kSystemSession, proto::MSG_TYPE_BIZ, deep.c_str(), false, true},
        {"notice with msgType 0 and deep data", kSystemSession, proto::MSG_TYPE_BIZ, deepNotice.c_str(), true,
         false},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        parlo::log::CapturingAppender capture;
        EXPECT_EQ(chatMessageMgr.isFilter(payload("b", 3, c.senderSessionType, c.type, c.content)),
                  c.filtered);
        EXPECT_EQ(capture.contains("parse error. "), c.parseError);
        if (c.parseError) {
            EXPECT_FALSE(capture.contains("not exists"));
        }
    }
}

TEST_F(ChatMessages, FilteredNoticeIsNotStored) {
    ASSERT_TRUE(chatMessageMgr.saveReceivedMessages(
        {body(payload("b", 3, kSystemSession, proto::MSG_TYPE_BIZ, R"({"msgType":0})"), 100),
         body(payload("d", 3, kSystemSession, proto::MSG_TYPE_BIZ, R"({"msgType":4})"), 200)}));
    EXPECT_EQ(column("select msg_id from message"), std::vector<std::string>{"d"});
}

TEST_F(ChatMessages, SessionListMessageInsideACompleteRangeIsNotWrittenAgain) {
    storeRanges({{0, 100, true}, {100, 500, false}});
    EXPECT_TRUE(chatMessageMgr.replaceMessage(
        payload("s", kPeer, kUserSession, proto::MSG_TYPE_RICH_TEXT, "x"), 300));
    EXPECT_TRUE(rowsOf("s").empty());
    EXPECT_TRUE(
        chatMessageMgr.replaceMessage(payload("s", kPeer, kUserSession, proto::MSG_TYPE_RICH_TEXT, "x"), 50));
    EXPECT_EQ(rowsOf("s"), std::vector<std::string>{"9:1:50"});
}

TEST_F(ChatMessages, UpdatedRowExtendsItsSessionsRange) {
    ASSERT_TRUE(messages().insert(row("u", 1, "x", 400)));
    auto updated = row("u", 201, "y", 400);
    EXPECT_TRUE(chatMessageMgr.updateMessage(updated, parlo::manager::SyncInfoType::OnlineMessage));
    EXPECT_EQ(storedRanges(7), (std::vector<Range>{{0, 400, true}, {400, 400, false}}));
    EXPECT_FALSE(chatMessageMgr.updateMessage(row("missing", 1, "x", 400),
                                              parlo::manager::SyncInfoType::OnlineMessage));
    EXPECT_FALSE(chatMessageMgr.queryMessage(nullptr));
    ASSERT_TRUE(chatMessageMgr.queryMessage("u"));
    EXPECT_EQ(chatMessageMgr.queryMessage("u")->msgTime, 400u);
}

class SessionUpdates : public MessageManagersTest {};

TEST_F(SessionUpdates, OnlyANewerTimeIsKept) {
    using parlo::manager::sessionUpdateMgr;
    sessionUpdateMgr.set(4, SessionType::User, 500);
    EXPECT_EQ(sessionUpdateMgr.getMaxUpdateTime(), 500u);
    sessionUpdateMgr.set(6, SessionType::Group, 500);  // equal
    sessionUpdateMgr.set(6, SessionType::Group, 400);  // older
    EXPECT_EQ(column("select session_id || ':' || session_type || ':' || update_time from session_update"),
              std::vector<std::string>{"4:1:500"});
    sessionUpdateMgr.set(6, SessionType::Group, 900);
    EXPECT_EQ(column("select session_id || ':' || session_type || ':' || update_time from session_update"),
              std::vector<std::string>{"6:2:900"});
}

}  // namespace
}  // namespace message_managers_test
