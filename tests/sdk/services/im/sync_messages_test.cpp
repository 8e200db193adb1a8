// The history sync of a time range: what it stores and which spans it records.

#include <proto/BaseDefine.pb.h>

#include "im_services_fixture.h"
#include "parlo_database/statement.h"
#include "parlo_services/im/get_sync_msg_service.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_tables/db_message.h"
#include "parlo_tables/t_message.h"
#include "peers/loopback/im_replies.h"

namespace im_test {
namespace {

using parlo::database::message::TMessage;

class SyncMessagesTest : public ImServicesTest {
protected:
    // Syncs 100..1000 of the session with kPeer against `reply` and waits for the completion.
    void syncRange(const std::string& reply) {
        replyWith(proto::CID_GetSyncMsg, reply);
        log_.clear();
        const std::uint32_t reqid =
            parlo::manager::serviceCenterMgr.doServiceNoCB<parlo::service::im::GetSyncMsgService>(
                0u, kPeer, parlo::types::SessionType::User, std::uint64_t{100}, std::uint64_t{1000},
                std::uint8_t{20}, true, false);
        ASSERT_NE(reqid, 0u);
        ASSERT_TRUE(eventually([this] { return log_.contains("GetSyncMsgService is complete"); }));
        // The request leaves the request centre once its completion has returned.
        ASSERT_TRUE(eventually([reqid] { return !parlo::manager::serviceCenterMgr.exists(reqid); }));
    }
};

TEST_F(SyncMessagesTest, RecordsTheSpansTheReplyMakesComplete) {
    const struct {
        const char* name;
        bool hasMore;
        std::vector<std::string> ranges;
    } cases[] = {
        // The range manager keeps the history before a session's first span as incomplete.
        {"everything fetched", false, {"0,100,1", "100,1000,0"}},
        {"more on the server", true, {"0,700,1", "700,1000,0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        login();
        syncRange(loopback::sync_messages_reply(200,
                                                {loopback::message_list_item(900, textPayload("m-900")),
                                                 loopback::message_list_item(700, textPayload("m-700"))},
                                                c.hasMore));
        EXPECT_TRUE(eventually([&] { return syncRanges() == c.ranges; }))
            << ::testing::PrintToString(syncRanges());
        EXPECT_EQ(storedMessages(), (std::vector<std::string>{"m-700@700", "m-900@900"}));
        TearDown();
        SetUp();
    }
}

TEST_F(SyncMessagesTest, ARecallReplacesItsOriginalOnlyInItsOwnSession) {
    login();
    ASSERT_TRUE(TMessage::getInstance()->insertMessage(textPayload("own"), 500, false, 200));
    ASSERT_TRUE(TMessage::getInstance()->insertMessage(textPayload("foreign", 8), 600, false, 200));
    syncRange(loopback::sync_messages_reply(200,
                                            {loopback::message_list_item(950, recallPayload("own", 500)),
                                             loopback::message_list_item(960, recallPayload("foreign", 600))},
                                            false));
    ASSERT_TRUE(eventually([] { return !syncRanges().empty(); }));
    EXPECT_EQ(storedMessages(), std::vector<std::string>{"own@500"});
    const auto recall = TMessage::getInstance()->queryMessage(std::string("own"));
    ASSERT_TRUE(recall);
    EXPECT_EQ(recall->messageType, parlo::types::MessageType::MSG_TYPE_RECALL);
    EXPECT_EQ(storedMessages(8), std::vector<std::string>{"foreign@600"});
}

TEST_F(SyncMessagesTest, ARecallWithAnEmptyBodyIsStoredAtItsListedTime) {
    login();
    ASSERT_TRUE(TMessage::getInstance()->insertMessage(textPayload("own"), 500, false, 200));
    proto::MsgPayload recall = recallPayload("own", 500);
    recall.clear_content();
    syncRange(loopback::sync_messages_reply(200, {loopback::message_list_item(950, recall)}, false));
    ASSERT_TRUE(eventually([] { return !syncRanges().empty(); }));
    EXPECT_EQ(storedMessages(), std::vector<std::string>{"own@950"});
    const auto stored = TMessage::getInstance()->queryMessage(std::string("own"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->messageType, parlo::types::MessageType::MSG_TYPE_RECALL);
}

TEST_F(SyncMessagesTest, AnIdHeldByAnotherSessionIsNeitherStoredNorListed) {
    login();
    ASSERT_TRUE(TMessage::getInstance()->insertMessage(textPayload("foreign", 8), 600, false, 200));
    syncRange(loopback::sync_messages_reply(200,
                                            {loopback::message_list_item(960, textPayload("foreign")),
                                             loopback::message_list_item(900, textPayload("m-900"))},
                                            false));
    ASSERT_TRUE(eventually([] { return !syncRanges().empty(); }));
    EXPECT_TRUE(log_.contains("message id of another session, not stored. msg.msg_id()=foreign,"));
    EXPECT_FALSE(log_.contains("insert message failed. msgid=foreign"));
    EXPECT_EQ(storedMessages(), std::vector<std::string>{"m-900@900"});
    EXPECT_EQ(storedMessages(8), std::vector<std::string>{"foreign@600"});
}

TEST_F(SyncMessagesTest, AMessageThatCannotBeStoredLeavesNeitherRowsNorSpans) {
    login();
    parlo::database::message::DBMessage::getInstance()
        ->compileSQL(
            "create temp trigger refuse_m700 before insert on message when new.msg_id = 'm-700' "
            "begin select raise(abort, 'refused'); end")
        ->execDML();
    syncRange(loopback::sync_messages_reply(200,
                                            {loopback::message_list_item(900, textPayload("m-900")),
                                             loopback::message_list_item(700, textPayload("m-700"))},
                                            true));
    EXPECT_TRUE(log_.contains("insert message failed. msgid=m-700"));
    EXPECT_TRUE(storedMessages().empty());
    EXPECT_TRUE(syncRanges().empty());
}

}  // namespace
}  // namespace im_test
