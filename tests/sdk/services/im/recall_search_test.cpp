// Recalling a stored message, and searching the local and the server's message text.

#include <parlo/service/result/message_results.h>
#include <peers/loopback/im_replies.h>
#include <proto/BaseDefine.pb.h>
#include <proto/RecallMessage.pb.h>
#include <proto/SearchMsgReq.pb.h>
#include <proto/SearchMsgRes.pb.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <string_view>

#include "hang_guard.h"
#include "im_services_fixture.h"
#include "message_database_fixture.h"
#include "parlo_core/utils.h"
#include "parlo_message_convert/message_utils.h"
#include "parlo_database/connection.h"
#include "parlo_managers/chat_message_mgr.h"
#include "parlo_services/im/recall_message_service.h"
#include "parlo_services/im/search_msg_services.h"
#include "parlo_services/im/send_message_service.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_message.h"
#include "parlo_tables/t_message.h"
#include "send_recorder.h"

namespace im_test {
namespace {

using parlo::common::Uint64;
using parlo::manager::serviceCenterMgr;
using parlo::service::result::MessageRecordResult;
using parlo::service::result::RecallMessageResult;
using parlo::service::result::SearchMessageByTotalResult;

// The largest 64-bit value, used as an open upper bound. Passed as begin with a smaller end, it
// makes a search run back in time.
constexpr std::uint64_t kLatest = ~std::uint64_t{0};

using RecallTest = ImServicesTest;
using SearchTest = ImServicesTest;

// A message of the peer, stored as received.
void storeReceived(const std::string& msgId, std::uint64_t time, std::uint32_t from = kPeer) {
    // A fatal assertion in a helper returns from the helper only: the test is marked failed, but
    // its body goes on.
    ASSERT_TRUE(parlo::manager::chatMessageMgr.saveMessage(textPayload(msgId, from), time));
}

// Returns null when no delivery arrived, so callers assert the pointer first. The cast is
// unchecked and Result must match the request: SearchMsgService answers with MessageRecordResult
// for one session, but with SearchMessageByTotalResult across sessions.
template <class Result>
std::shared_ptr<Result> recallResultOf(const Deliveries& deliveries, std::uint32_t reqid) {
    const auto delivery = deliveries.waitFor(reqid);
    return delivery ? std::static_pointer_cast<Result>(delivery->result) : nullptr;
}

// Keeps the order of the list, so comparing the times checks both which messages were found and
// how they were sorted.
std::vector<std::uint64_t> recallTimesOf(const parlo::service::result::MessageList& messages) {
    std::vector<std::uint64_t> times;
    for (const auto& message : messages) times.push_back(message->msgTime);
    return times;
}

TEST_F(RecallTest, AnAcceptedRecallTurnsTheRowIntoTheNotice) {
    login();
    storeReceived("to-recall", 5000);
    const auto reqid = serviceCenterMgr.doService<parlo::service::im::RecallMessageService>(
        deliveries_.callback(), std::string("to-recall"));
    const auto result = recallResultOf<RecallMessageResult>(deliveries_, reqid);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->resultcode, 200);
    EXPECT_EQ(result->msgId, L"to-recall");

    // A recall travels as an ordinary send packet that reuses the id of the recalled message and
    // has the recall type, with no content and no push text.
    const auto sent = sentMessages(received(proto::CID_SendMsg));
    ASSERT_EQ(sent.size(), 1u);
    const auto& payload = sent[0].payload();
    EXPECT_EQ(payload.msg_id(), "to-recall");
    // Both checks are needed: an unset sub-message also reads as empty, so only has_from() tells
    // that the field is present on the wire with nothing in it.
    EXPECT_TRUE(payload.has_from());
    EXPECT_EQ(payload.from().ByteSizeLong(), 0u);
    ASSERT_EQ(payload.to_size(), 1);
    EXPECT_EQ(payload.to(0).id(), kPeer);
    EXPECT_EQ(static_cast<int>(payload.to(0).device_type()), 0);
    EXPECT_EQ(payload.to(0).session_type(), 1u);
    EXPECT_EQ(payload.msg_type(), proto::MSG_TYPE_RECALL);
    EXPECT_TRUE(payload.content().empty());
    EXPECT_TRUE(payload.push_text().empty());

    // The expected row is built from a notice holding the time of the recalled message. The row
    // keeps its id and its time of 5000, while its content becomes the hex form of these
    // serialized bytes.
    proto::RecallMessage notice;
    notice.set_msg_time(5000);
    const std::string body = notice.SerializeAsString();
    EXPECT_EQ(storedRow("to-recall"), "to-recall|9|1|42|0|1|201|" +
                                          parlo::common::Utils::toHex(body.data(), body.size()) +
                                          "|5000|1|0|0|0||0|0");
}

TEST_F(RecallTest, AMissingIdIsAnsweredWithoutAPacketAndLeavesTheCentre) {
    login();
    const auto reqid = serviceCenterMgr.doService<parlo::service::im::RecallMessageService>(
        deliveries_.callback(), std::string("nope"));
    const auto result = recallResultOf<RecallMessageResult>(deliveries_, reqid);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->resultcode, 60200);
    EXPECT_EQ(result->resultmsg, L"撤回的消息ID不存在");
    EXPECT_EQ(result->msgId, L"nope");
    // The request may leave the centre shortly after its result is delivered, so its removal is
    // polled. The packet check after it shows that the unknown id was settled locally.
    EXPECT_TRUE(eventually([reqid] { return !serviceCenterMgr.exists(reqid); }));
    EXPECT_TRUE(received(proto::CID_SendMsg).empty());
}

TEST_F(RecallTest, ARefusedRecallLeavesTheRowAsItWas) {
    login();
    storeReceived("keep-me", 6000);
    // The whole row is kept as text, so the comparison at the end notices a change in any of the
    // columns it holds.
    const std::string before = storedRow("keep-me");
    replyWith(proto::CID_SendMsg, loopback::base_response_message(500, "too late"));
    const auto reqid = serviceCenterMgr.doService<parlo::service::im::RecallMessageService>(
        deliveries_.callback(), std::string("keep-me"));
    const auto result = recallResultOf<RecallMessageResult>(deliveries_, reqid);
    ASSERT_TRUE(result);
    // The code and the text are those of the service's reply, handed on unchanged, unlike the
    // local 60200 for an id that is not stored.
    EXPECT_EQ(result->resultcode, 500);
    EXPECT_EQ(result->resultmsg, L"too late");
    EXPECT_EQ(storedRow("keep-me"), before);
}

// SQLite turns a commit into a rollback when the commit hook returns a nonzero value, so every
// commit fails while this hook is installed.
int failCommit(void*) {
    return 1;
}

// A recall whose notice a failed commit took back is not done: the row keeps the message.
TEST_F(RecallTest, AnAcceptedRecallWhoseNoticeIsNotCommittedIsReportedFailed) {
    login();
    storeReceived("still-here", 7000);
    const std::string before = storedRow("still-here");
    // A commit hook belongs to one connection, so it has to be set on the connection the message
    // store itself uses. It is installed only after the row is stored, or that write would be
    // rolled back as well.
    sqlite3* const store = parlo::database::message::DBMessage::getInstance()->getConnection()->handle();
    sqlite3_commit_hook(store, failCommit, nullptr);
    const auto reqid = serviceCenterMgr.doService<parlo::service::im::RecallMessageService>(
        deliveries_.callback(), std::string("still-here"));
    const auto result = recallResultOf<RecallMessageResult>(deliveries_, reqid);
    // Removed before the first assertion, so that a failing check cannot leave the hook behind on
    // the connection.
    sqlite3_commit_hook(store, nullptr, nullptr);
    ASSERT_TRUE(result);
    // The local failure code replaces the success of the service's reply, because the notice did
    // not stay in the database.
    EXPECT_EQ(result->resultcode, 60200);
    EXPECT_FALSE(result->resultmsg.empty());
    EXPECT_EQ(result->msgId, L"still-here");
    EXPECT_EQ(storedRow("still-here"), before);
}

// Armed, the next "begin" of the store is refused (a transaction that cannot start, say on a locked
// file) and the next commit fails.
std::atomic<bool> refuseNextBegin{false};
// Both flags are atomic because the test thread arms them while the hooks run on whichever thread
// uses the connection. Each is spent by its first use.
std::atomic<bool> failNextCommit{false};

int refuseArmedBegin(void*, int action, const char* verb, const char*, const char*, const char*) {
    // The order of the conditions matters: verb is tested for null before it is viewed as a
    // string, and exchange() comes last, so only a BEGIN uses up the flag. SQLITE_DENY makes that
    // statement fail to compile.
    if (action == SQLITE_TRANSACTION && verb && std::string_view(verb) == "BEGIN" &&
        refuseNextBegin.exchange(false))
        return SQLITE_DENY;
    return SQLITE_OK;
}

int failRecallArmedCommit(void*) {
    // Returns 1 for a single commit and 0 from then on, so only the first commit after arming is
    // rolled back.
    return failNextCommit.exchange(false) ? 1 : 0;
}

// A reply whose batch could not open its write is completed alone: the recall's own commit then
// decides what it reports.
TEST_F(RecallTest, AnAcceptedRecallOutsideABatchWhoseCommitFailsIsReportedFailed) {
    login();
    storeReceived("alone", 8000);
    const std::string before = storedRow("alone");
    std::promise<void> letGo;
    const std::shared_future<void> released = letGo.get_future().share();
    // The handler holds the reply back so that the hooks can be armed between the arrival of the
    // request and its answer. It has its own copy of the shared future, and the wait is bounded.
    // If the test returns early, destroying the promise makes the future ready too.
    service_->on_request(proto::CID_SendMsg, [released](const loopback::LcRequest&) {
        released.wait_for(hang_guard::limit(std::chrono::seconds(10)));
        return std::optional<std::string>(loopback::base_response_message(200));
    });
    const auto reqid = serviceCenterMgr.doService<parlo::service::im::RecallMessageService>(
        deliveries_.callback(), std::string("alone"));
    // Arming has to wait for the packet: a write made while the recall was still being sent could
    // otherwise use up the flags.
    ASSERT_TRUE(waitReceived(proto::CID_SendMsg, 1));
    sqlite3* const store = parlo::database::message::DBMessage::getInstance()->getConnection()->handle();
    // With the reply released, the first BEGIN is denied and clears its flag, so a later one goes
    // through. The first commit after that is rolled back, which leaves the row as it was and
    // turns the accepted recall into 60200.
    refuseNextBegin = true;
    failNextCommit = true;
    sqlite3_set_authorizer(store, refuseArmedBegin, nullptr);
    sqlite3_commit_hook(store, failRecallArmedCommit, nullptr);
    letGo.set_value();
    const auto result = recallResultOf<RecallMessageResult>(deliveries_, reqid);
    sqlite3_commit_hook(store, nullptr, nullptr);
    ASSERT_TRUE(result);
    // Both flags being spent shows that the denied begin and the failed commit did happen, so the
    // result does not come from some other path.
    EXPECT_FALSE(refuseNextBegin.load());
    EXPECT_FALSE(failNextCommit.load());
    EXPECT_EQ(result->resultcode, 60200);
    EXPECT_EQ(result->resultmsg, L"消息保存失败, 数据库异常!");
    EXPECT_EQ(result->msgId, L"alone");
    EXPECT_EQ(storedRow("alone"), before);
}

class LocalSearchTest : public SearchTest {
protected:
    // Four matches with the peer at 1000 .. 4000; 256 with user 11 from 10000 on.
    void storeMatches() {
        // The transaction object lives until the helper returns and so spans all 260 stores.
        parlo::database::AutoTransaction transaction(parlo::database::message::DBMessage::getInstance());
        for (std::uint64_t index = 1; index <= 4; ++index)
            storeReceived("p" + std::to_string(index), index * 1000);
        // 256 is one more than the largest count a std::uint8_t can carry, so even a full page of
        // 255 leaves one match over. The times run from 10000 to 10255.
        for (std::uint64_t index = 0; index < 256; ++index)
            storeReceived("m" + std::to_string(index), 10000 + index, 11);
    }

    // A begin above end searches back in time. The count is limited to 255 by its type.
    std::shared_ptr<MessageRecordResult> search(std::uint32_t sessionId, std::uint64_t begin,
                                                std::uint64_t end, std::uint8_t count, bool newestFirst) {
        return recallResultOf<MessageRecordResult>(
            deliveries_, serviceCenterMgr.doService<parlo::service::im::SearchMsgService>(
                             deliveries_.callback(), sessionId, 1u, std::string("hello"), Uint64(begin),
                             Uint64(end), count, newestFirst));
    }
};

TEST_F(LocalSearchTest, APageHoldsAtMostCountMatchesAndTellsOfMore) {
    login();
    storeMatches();
    using Times = std::vector<std::uint64_t>;
    // The direction from begin to end decides which matches fill the page, and newestFirst only
    // orders them. From 0 with count 3 the page takes 1000, 2000 and 3000, and newest first it
    // reads 3000, 2000, 1000 without 4000. Backwards it takes 4000, 3000 and 2000. With count 0
    // the page is empty, but hasMore still tells of matches.
    const struct {
        const char* name;
        std::uint64_t begin, end;
        std::uint8_t count;
        bool newestFirst;
        Times times;
        bool hasMore;
    } cases[] = {
        {"exactly count", 0, kLatest, 4, false, {1000, 2000, 3000, 4000}, false},
        {"one more", 0, kLatest, 3, false, {1000, 2000, 3000}, true},
        {"one more, newest first", 0, kLatest, 3, true, {3000, 2000, 1000}, true},
        {"back in time", kLatest, 0, 3, false, {2000, 3000, 4000}, true},
        {"back in time, newest first", kLatest, 0, 2, true, {4000, 3000}, true},
        {"count 0", 0, kLatest, 0, false, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = search(kPeer, c.begin, c.end, c.count, c.newestFirst);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->resultcode, 200);
        EXPECT_EQ(recallTimesOf(result->messages), c.times);
        EXPECT_EQ(result->hasMore, c.hasMore);
    }
    // The page covers 10000 to 10254, so the one match at 10255 is what sets hasMore.
    const auto full = search(11, 0, kLatest, 255, false);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->messages.size(), 255u);
    EXPECT_TRUE(full->hasMore);
    EXPECT_EQ(full->messages.back()->msgTime, 10254u);
    // Neither the keyword nor the matching message text may end up in the log.
    EXPECT_FALSE(log_.contains("hello"));
}

// A sent row's index entry is made before the reply comes, on the thread that builds the request:
// the search finds the sent text in its chat as it finds a stored one.
TEST_F(LocalSearchTest, ASentTextIsFoundInItsChat) {
    login();
    auto body = std::make_shared<parlo::types::MessageRichText>();
    parlo::common::MessageUtils::AppendText(body, L"hello there", "");
    const auto message = parlo::common::MessageUtils::CreateMessageWithSend(
        kPeer, parlo::types::SessionType::User, parlo::types::MessageType::MSG_TYPE_RICH_TEXT, body);
    const auto handler = std::make_shared<SendRecorder>();
    const std::uint32_t reqid = serviceCenterMgr.doServiceNoCB<parlo::service::im::SendMessageService>(
        message, handler, 0u, parlo::types::DeviceType::Unknown, true, std::string());
    // The outcome of this send arrives through the recorder and not through deliveries_, since the
    // service is started without a callback. The search waits until the send has ended in success.
    const auto end = handler->waitEnd(reqid);
    ASSERT_TRUE(end);
    ASSERT_EQ(end->kind, SendEvent::Kind::success);

    const auto found = search(kPeer, 0, kLatest, 10, false);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->messages.size(), 1u);
    EXPECT_EQ(found->messages.front()->msgId, message->msgId);
    // The same keyword in a neighbouring session finds nothing, so the entry is tied to the chat
    // the text was sent to.
    const auto elsewhere = search(kPeer + 1, 0, kLatest, 10, false);
    ASSERT_TRUE(elsewhere);
    EXPECT_TRUE(elsewhere->messages.empty());
}

TEST_F(LocalSearchTest, AcrossSessionsEachSessionCountsItsMatches) {
    login();
    storeMatches();
    // Session 0 with type 0 asks for totals over all sessions, which also changes the type of the
    // result. The count of 0 does not limit the number of matches counted.
    const auto result = recallResultOf<SearchMessageByTotalResult>(
        deliveries_, serviceCenterMgr.doService<parlo::service::im::SearchMsgService>(
                         deliveries_.callback(), 0u, 0u, std::string("hello"), Uint64(0), Uint64(kLatest),
                         std::uint8_t{0}, true));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->resultcode, 200);
    // Asserted before front() and back() are used, which need a non-empty list.
    ASSERT_EQ(result->result.size(), 2u);
    EXPECT_EQ(result->result.front().sessionId, 11u);
    EXPECT_EQ(result->result.front().count, 256u);
    ASSERT_TRUE(result->result.front().message);
    // The entry carries the newest match of its session: 10000 + 255.
    EXPECT_EQ(result->result.front().message->msgTime, 10255u);
    EXPECT_EQ(result->result.back().sessionId, kPeer);
    EXPECT_EQ(result->result.back().count, 4u);
    // The total is the sum over the sessions, 256 + 4.
    EXPECT_EQ(result->total, 260u);
}

TEST_F(SearchTest, TheServerSearchIsAskedAndItsMatchesSortedByTime) {
    login();
    proto::SearchMsgResponse reply;
    reply.mutable_base_response()->set_code(200);
    // The times are deliberately out of order, so a result that merely kept the order of the reply
    // would fail in both rounds.
    for (const std::uint64_t time : {300, 100, 200})
        *reply.add_msgs() = loopback::message_list_item(time, textPayload("r" + std::to_string(time)));
    auto* unreadable = reply.add_msgs();
    unreadable->set_msg_time(150);
    // Three bytes that each announce a following byte cannot be parsed as a protobuf message. The
    // item still has to appear in the result, placed by its own time of 150 between 100 and 200.
    unreadable->set_msg_data("\xff\xff\xff");
    reply.set_has_more(true);
    replyWith(proto::CID_SearchMsg, reply.SerializeAsString());

    // Both rounds get the same reply, so the order of the result has to come from sorting on this
    // side.
    for (const bool newestFirst : {true, false}) {
        SCOPED_TRACE(newestFirst);
        const auto result = recallResultOf<MessageRecordResult>(
            deliveries_, serviceCenterMgr.doService<parlo::service::im::SearchRoamingMsgService>(
                             deliveries_.callback(), kPeer, 1u, std::string("secretword"), Uint64(kLatest),
                             Uint64(7), std::uint8_t{20}, newestFirst));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->resultcode, 200);
        EXPECT_TRUE(result->hasMore);
        const std::vector<std::uint64_t> newest{300, 200, 150, 100};
        EXPECT_EQ(recallTimesOf(result->messages),
                  newestFirst ? newest : std::vector<std::uint64_t>(newest.rbegin(), newest.rend()));
    }
    proto::SearchMsgRequest asked;
    ASSERT_TRUE(received(proto::CID_SearchMsg).front().read(asked));
    EXPECT_EQ(asked.session_id(), kPeer);
    EXPECT_EQ(asked.session_type(), 1u);
    EXPECT_EQ(asked.keyword(), "secretword");
    // The begin time is capped at the largest signed 64-bit value, so the all-ones kLatest goes
    // out as 2^63 - 1, while the small end time of 7 passes unchanged.
    EXPECT_EQ(asked.begin_time(), 9223372036854775807u);
    EXPECT_EQ(asked.end_time(), 7u);
    EXPECT_EQ(asked.count(), 20u);
    // The keyword has to reach the service, as checked above, but must stay out of the log.
    EXPECT_FALSE(log_.contains("secretword"));
}

}  // namespace
}  // namespace im_test
