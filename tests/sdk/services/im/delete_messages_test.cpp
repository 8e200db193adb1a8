// Deleting stored messages, and the message that becomes a conversation's newest.

#include <proto/BaseDefine.pb.h>
#include <set>

#include "history_support.h"
#include "parlo_base/account_mgr.h"
#include "parlo_services/im/delete_message_services.h"
#include "parlo_services/service_center_mgr.h"

namespace im_test {
namespace {

using parlo::service::im::DeleteMessageById;
using parlo::service::im::DeleteMessageByIds;
using parlo::service::result::DeleteMessageResult;

// Gives the tests two ways to delete: deleteOne waits for its result, while startDeleting returns
// the request id at once, so that several deletions can be under way before any result is
// collected.
class DeleteMessagesTest : public ImServicesTest {
protected:
    std::shared_ptr<DeleteMessageResult> deleteOne(const std::string& msgId) {
        // doService runs first, as an argument, and its request id tells resultOf which delivery
        // to wait for.
        return resultOf<DeleteMessageResult>(
            deliveries_,
            parlo::manager::serviceCenterMgr.doService<DeleteMessageById>(deliveries_.callback(), msgId));
    }
    std::uint32_t startDeleting(const std::set<std::string>& msgIds) {
        return parlo::manager::serviceCenterMgr.doService<DeleteMessageByIds>(deliveries_.callback(), msgIds);
    }
};

TEST_F(DeleteMessagesTest, TheNewestRemainingMessageIsFoundLocallyInsideACompleteRange) {
    // When the newest message isn't among the deleted ones, the result carries no last message,
    // which idOf shows as "(none)". Otherwise it names the newest one left: deleting m300, m400
    // and m500 leaves m200.
    const struct {
        const char* name;
        std::set<std::string> deleted;
        bool isDeleteLastMessage;
        std::string lastMessage;
        std::vector<std::string> left;
    } cases[] = {
        {"not the newest", {"m300"}, false, "(none)", {"m100@100", "m200@200", "m400@400", "m500@500"}},
        {"the newest", {"m500"}, true, "m400", {"m100@100", "m200@200", "m300@300", "m400@400"}},
        {"the three newest", {"m300", "m400", "m500"}, true, "m200", {"m100@100", "m200@200"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        login();
        // The range 0..1000 is stored with nothing missing and covers all five messages, so the
        // store alone can tell which one is now the newest. That is why no GetSyncMsg request may
        // reach the service below.
        storeRange(0, 1000, false);
        storeMessagesAt({100, 200, 300, 400, 500});
        // A single id goes through DeleteMessageById and a larger set through DeleteMessageByIds,
        // so the table covers both services.
        const auto result = c.deleted.size() == 1
                                ? deleteOne(*c.deleted.begin())
                                : resultOf<DeleteMessageResult>(deliveries_, startDeleting(c.deleted));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->resultcode, 200);
        EXPECT_EQ(result->isDeleteLastMessage, c.isDeleteLastMessage);
        EXPECT_EQ(idOf(result->lastMessage), c.lastMessage);
        EXPECT_EQ(storedMessages(), c.left);
        EXPECT_TRUE(received(proto::CID_GetSyncMsg).empty());
        // The fixture is torn down and set up by hand so that the next case starts afresh. The
        // SetUp of the last round is matched by the TearDown that the framework runs after the
        // test.
        TearDown();
        SetUp();
    }
}

TEST_F(DeleteMessagesTest, ADeletedRunOutsideCompleteRangesNeverBecomesTheLastMessage) {
    login();
    // No range is stored, so nothing says that the local messages are complete. The service is
    // ready to list m300 and m400 again, but they must neither be named as the last message nor
    // return to the store; m200 is the answer.
    storeMessagesAt({100, 200, 300, 400});
    // The server still has the deleted messages.
    service_->on_request(proto::CID_GetSyncMsg, loopback::history_server(listedAt({100, 200, 300, 400})));
    const auto result = resultOf<DeleteMessageResult>(deliveries_, startDeleting({"m300", "m400"}));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->resultcode, 200);
    EXPECT_TRUE(result->isDeleteLastMessage);
    EXPECT_EQ(idOf(result->lastMessage), "m200");
    EXPECT_EQ(storedMessages(), (std::vector<std::string>{"m100@100", "m200@200"}));
}

TEST_F(DeleteMessagesTest, UnknownIdsAreRefusedOnce) {
    login();
    storeMessagesAt({100});
    const std::uint32_t single = parlo::manager::serviceCenterMgr.doService<DeleteMessageById>(
        deliveries_.callback(), std::string("nope"));
    // Both ids of the set are unknown. The two services refuse with the same code, 60200, but with
    // messages of their own, one for an id and one for a set of ids.
    const std::uint32_t several = startDeleting({"nope", "none"});
    const auto one = resultOf<DeleteMessageResult>(deliveries_, single);
    const auto set = resultOf<DeleteMessageResult>(deliveries_, several);
    ASSERT_TRUE(one && set);
    EXPECT_EQ(one->resultcode, 60200);
    EXPECT_EQ(one->resultmsg, L"需要删除的消息id不存在");
    EXPECT_EQ(set->resultcode, 60200);
    EXPECT_EQ(set->resultmsg, L"需要删除的消息id集不存在");
    // A refusal must leave the last-message fields unset, or the conversation's newest message
    // would seem to have changed.
    EXPECT_FALSE(one->isDeleteLastMessage || one->lastMessage);
    // The count is taken after the IM callbacks queued so far have run; read earlier, it could
    // miss a second refusal still on its way.
    ASSERT_TRUE(imCallbacksRanSoFar());
    EXPECT_EQ(deliveries_.count(single), 1u);
    EXPECT_EQ(storedMessages(), std::vector<std::string>{"m100@100"});
}

// Signed out, the message database is closed: a deletion finds nothing to delete and is refused,
// and the rows are all there again at the next sign-in.
TEST_F(DeleteMessagesTest, ADeletionWhileSignedOutIsRefusedAndDeletesNothing) {
    login();
    storeRange(0, 1000, false);
    storeMessagesAt({100, 200});
    // The logout must have finished before the deletions start, otherwise they could still find
    // the rows and succeed.
    ASSERT_TRUE(deliveries_.waitFor(startLogout()));
    const auto one = deleteOne("m200");
    const auto set = resultOf<DeleteMessageResult>(deliveries_, startDeleting({"m100", "m200"}));
    ASSERT_TRUE(one && set);
    EXPECT_EQ(one->resultcode, 60200);
    EXPECT_EQ(set->resultcode, 60200);
    EXPECT_FALSE(one->isDeleteLastMessage || one->lastMessage || set->isDeleteLastMessage ||
                 set->lastMessage);
    // The refusal is decided locally: no sync request goes out for a deletion that found nothing.
    EXPECT_TRUE(received(proto::CID_GetSyncMsg).empty());
    parlo::manager::accountMgr.setAuthenticated(true);  // as the RPC stage of the next login does
    login();
    EXPECT_EQ(storedMessages(), (std::vector<std::string>{"m100@100", "m200@200"}));
}

TEST_F(DeleteMessagesTest, TwoSetsDeletedAtTheSameTimeAreTwoRequests) {
    login();
    storeRange(0, 1000, false);
    storeMessagesAt({100, 200, 300, 400, 500});
    const std::uint32_t first = startDeleting({"m100", "m200"});
    const std::uint32_t second = startDeleting({"m300", "m400"});
    // Two deletions of the same kind with different ids must not be merged into one request, or
    // one caller would lose its result and its messages would stay.
    EXPECT_NE(first, second);
    // Results are picked by request id, so it doesn't matter which deletion ends first.
    const auto firstResult = resultOf<DeleteMessageResult>(deliveries_, first);
    const auto secondResult = resultOf<DeleteMessageResult>(deliveries_, second);
    ASSERT_TRUE(firstResult && secondResult);
    EXPECT_EQ(firstResult->resultcode, 200);
    EXPECT_EQ(secondResult->resultcode, 200);
    // The sets don't overlap and take two messages each, so of the five stored just m500 remains.
    EXPECT_EQ(storedMessages(), std::vector<std::string>{"m500@500"});
}

}  // namespace
}  // namespace im_test
