// History, roaming and search through the message facade against the loopback service: what the
// service receives, what each callback gets, and which equal calls share a running request.

#include <gtest/gtest.h>
#include <parlo/service/message.h>
#include <proto/BaseDefine.pb.h>
#include <proto/GetContextMsgReq.pb.h>
#include <proto/GetRoamingMsgRequest.pb.h>
#include <proto/SearchMsgReq.pb.h>
#include <proto/SearchMsgRes.pb.h>

#include "facade_test_support.h"
#include "history_support.h"
#include "parlo_managers/chat_message_mgr.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_message.h"

namespace facade_test {
namespace {

using im_test::kPeer;
using parlo::service::Message;
using parlo::types::SessionType;
namespace result = parlo::service::result;

// Drives history pages, image pages, lookups by id, roaming reads and searches through the message
// facade, and collects each answer in the Inbox under its request id. Server reads are answered by
// prepared replies, local ones from messages the test stores first. The joining tests keep the
// first request running, by holding the service's replies, the IM-callback thread or the message
// database, whichever the call depends on. Such a hold has to end before the test waits for an
// answer. Equal ids then show a join, and different ids show separate requests.
constexpr std::uint64_t kLatest = ~std::uint64_t{0};
constexpr std::uint32_t kOtherPeer = 11;

class MessageHistoryTest : public SignedInTest {
protected:
    // A page answered in full pre-loads the next one; none may still run when the service stops.
    void TearDown() override {
        // A non-fatal check, so the base TearDown below runs even when a pre-load fails to finish
        // in time.
        EXPECT_TRUE(im_test::eventually([this] {
            // Finds pre-loads through their log lines, as their ids are never returned to the
            // test. The prefix " reqid=" is 7 characters long, so substr(7) starts at the number
            // and stoul stops at the first character that is no digit: " reqid=42, ..." gives 42.
            // One id still in the service centre makes the poll try again.
            for (const auto& line : log_.records())
                if (line.message.starts_with(" reqid=") &&
                    line.message.find(" isPreLoad=1,") != std::string::npos &&
                    parlo::manager::serviceCenterMgr.exists(std::stoul(line.message.substr(7))))
                    return false;
            return true;
        }));
        SignedInTest::TearDown();
    }

    // Text messages "hello <id>" of the peers, indexed for the local search.
    static void storeReceived(const std::vector<std::pair<std::uint32_t, std::uint64_t>>& fromAt) {
        // One transaction on the message database spans all the saves.
        parlo::database::AutoTransaction transaction(parlo::database::message::DBMessage::getInstance());
        // The id is built from the time, so time 1000 is stored as "s1000"; callers must give
        // distinct times to get distinct ids. A failed save leaves this helper at once but does
        // not by itself end the calling test.
        for (const auto& [from, time] : fromAt)
            ASSERT_TRUE(parlo::manager::chatMessageMgr.saveMessage(
                im_test::textPayload("s" + std::to_string(time), from), time));
    }

    // Polls instead of looking once, because a callback that has arrived is not taken as proof
    // that its request has already left.
    bool leftTheCentre(std::uint32_t reqid) const {
        return im_test::eventually([reqid] { return !parlo::manager::serviceCenterMgr.exists(reqid); });
    }
};

TEST_F(MessageHistoryTest, EqualHistoryPagesRunAsTwoRequestsEachAnsweredUnderItsOwnId) {
    service_->on_request(proto::CID_GetSyncMsg,
                         loopback::history_server(im_test::listedAt({1000, 2000, 3000})));
    const auto callback = &record<result::MessageRecordResult>;
    // One lambda makes both calls, so their arguments cannot drift apart and the differing ids
    // below come from the facade alone.
    const auto ask = [&] {
        return Message::GetMessageRecord(kPeer, SessionType::User, 4000, 2, true, false, true, false,
                                         callback);
    };
    const std::uint32_t first = ask();
    const std::uint32_t second = ask();
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    for (const auto reqid : {first, second}) {
        SCOPED_TRACE(reqid);
        const auto received = Inbox::instance().waitFor(reqid);
        const auto page = resultAs<result::MessageRecordResult>(received);
        ASSERT_TRUE(page);
        EXPECT_EQ(received->reqid, reqid);
        EXPECT_EQ(page->resultcode, 200);
        // Two messages back from 4000, newest first: 3000 and 2000 fill the page and 1000 stays
        // out. A page this full starts a pre-load, which TearDown waits for.
        EXPECT_EQ(im_test::timesOf(page->messages), (std::vector<std::uint64_t>{3000, 2000}));
        EXPECT_TRUE(leftTheCentre(reqid));
        EXPECT_EQ(Inbox::instance().count(reqid), 1u);
    }
}

TEST_F(MessageHistoryTest, ImagePagesAndStoredMessagesByIdJoinOnlyAnEqualRunningRequest) {
    storeReceived({{kPeer, 1000}, {kPeer, 2000}});
    const auto images = &record<result::ImageRecordResult>;
    const auto query = &record<result::QueryMessagesResult>;
    // These reads are answered on the IM-callback thread, so blocking it keeps the first of each
    // pair running while the equal call is made.
    ImCallbackHold hold;
    // A page from time 0 is asked, not refused.
    const std::uint32_t page =
        Message::GetMessageImageRecord(kPeer, SessionType::User, 0, 20, false, true, false, images);
    const std::uint32_t samePage =
        Message::GetMessageImageRecord(kPeer, SessionType::User, 0, 20, false, true, false, images);
    const std::uint32_t byIds = Message::QueryMessageByIds({L"s1000", L"s2000", L"gone"}, query);
    // The same three ids in another order join, so the order of the list does not count towards
    // the key.
    const std::uint32_t reordered = Message::QueryMessageByIds({L"gone", L"s2000", L"s1000"}, query);
    const std::uint32_t repeated = Message::QueryMessageByIds({L"s1000", L"s1000", L"s2000", L"gone"}, query);
    // An empty list is a request of its own with a nonzero id, and is answered with no messages.
    const std::uint32_t none = Message::QueryMessageByIds({}, query);
    // Has to come before the first wait, since no callback can arrive while the thread is held.
    hold.release();
    ASSERT_NE(page, 0u);
    EXPECT_EQ(samePage, page);
    ASSERT_NE(byIds, 0u);
    EXPECT_EQ(reordered, byIds);
    EXPECT_NE(repeated, byIds) << "a repeat makes another key";
    EXPECT_NE(repeated, 0u);
    EXPECT_NE(none, 0u);
    EXPECT_NE(none, byIds);

    const auto imagePage = resultAs<result::ImageRecordResult>(Inbox::instance().waitFor(page));
    ASSERT_TRUE(imagePage);
    EXPECT_EQ(imagePage->resultcode, 200);
    EXPECT_TRUE(imagePage->records.empty()) << "text messages hold no image";
    const auto found = resultAs<result::QueryMessagesResult>(Inbox::instance().waitFor(byIds));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->resultcode, 200);
    EXPECT_EQ(found->messages.size(), 2u);
    // An id with no stored message does not fail the query: two of the three are found, the code
    // stays 200 and the third is named here.
    EXPECT_EQ(found->notFound, std::list<std::wstring>{L"gone"});
    const auto empty = resultAs<result::QueryMessagesResult>(Inbox::instance().waitFor(none));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->messages.empty());
    // Lists each distinct id once; samePage and reordered are left out because they equal page and
    // byIds.
    for (const auto reqid : {page, byIds, repeated, none}) {
        EXPECT_TRUE(Inbox::instance().waitFor(reqid));
        EXPECT_EQ(Inbox::instance().count(reqid), 1u);
    }
}

TEST_F(MessageHistoryTest, TheServiceReceivesTheRoamingReadsAndTheSearchAsAsked) {
    // The times are deliberately out of order, so the sorted pages expected below show that the
    // facade orders the answer itself.
    replyWith(proto::CID_GetRoamingMsg, loopback::roaming_reply(200, im_test::listedAt({5, 9, 7}), true));
    replyWith(proto::CID_GetContextMsg, loopback::context_reply(200, im_test::listedAt({7, 5}), "上下文-7"));
    proto::SearchMsgResponse found;
    found.mutable_base_response()->set_code(200);
    // Out of order again: 30, 10, 20 must come back as 30, 20, 10 for a descending search.
    for (const std::uint64_t time : {30, 10, 20})
        *found.add_msgs() =
            loopback::message_list_item(time, im_test::textPayload("r" + std::to_string(time)));
    replyWith(proto::CID_SearchMsg, found.SerializeAsString());
    const auto records = &record<result::MessageRecordResult>;

    // Roaming pages, the direction the inverse of `front`.
    const struct {
        // front decides the direction sent to the service, while isDesc decides how the returned
        // page is sorted. With true and true the request says Older and 5, 9, 7 becomes 9, 7, 5;
        // with false and false it says Newer and becomes 5, 7, 9.
        bool front;
        bool isDesc;
        proto::RoamingDirection direction;
        std::vector<std::uint64_t> times;
    } pages[] = {
        {true, true, proto::RoamingDirection_Older, {9, 7, 5}},
        {false, false, proto::RoamingDirection_Newer, {5, 7, 9}},
    };
    for (const auto& c : pages) {
        SCOPED_TRACE(c.front);
        const auto reqid =
            Message::GetRoamingMessage(kPeer, SessionType::User, 1000, c.front, 30, c.isDesc, records);
        const auto page = resultAs<result::MessageRecordResult>(Inbox::instance().waitFor(reqid));
        ASSERT_TRUE(page);
        EXPECT_EQ(im_test::timesOf(page->messages), c.times);
        proto::GetRoamingMsgRequest sent;
        // The answer has been received by now, so the newest recorded request is the one of this
        // row.
        ASSERT_TRUE(received(proto::CID_GetRoamingMsg).back().read(sent));
        EXPECT_EQ(sent.session_id(), kPeer);
        EXPECT_EQ(sent.timestamp(), 1000u);
        EXPECT_EQ(sent.count(), 30u);
        EXPECT_EQ(sent.direction(), c.direction);
    }

    const auto context =
        resultAs<result::RoamingContextResult>(Inbox::instance().waitFor(Message::GetRoamingContext(
            kPeer, SessionType::User, L"上下文-7", 10, true, &record<result::RoamingContextResult>)));
    ASSERT_TRUE(context);
    EXPECT_EQ(context->msgId, L"上下文-7");
    proto::GetContextRequest contextSent;
    ASSERT_TRUE(received(proto::CID_GetContextMsg).back().read(contextSent));
    // The id goes in as a wide string and must reach the service as UTF-8; the Chinese characters
    // would expose a lossy conversion that plain ASCII hides.
    EXPECT_EQ(contextSent.msg_id(), "上下文-7");
    EXPECT_EQ(contextSent.count(), 10u);

    const auto hits = resultAs<result::MessageRecordResult>(Inbox::instance().waitFor(
        Message::SearchRoamingMessage(kPeer, SessionType::User, L"秘密词", kLatest, 7, 20, true, records)));
    ASSERT_TRUE(hits);
    EXPECT_EQ(im_test::timesOf(hits->messages), (std::vector<std::uint64_t>{30, 20, 10}));
    proto::SearchMsgRequest searchSent;
    ASSERT_TRUE(received(proto::CID_SearchMsg).back().read(searchSent));
    EXPECT_EQ(searchSent.keyword(), "秘密词");
    EXPECT_EQ(searchSent.session_type(), 1u);
    // The 7 that follows kLatest in the call is what arrives as the end time.
    EXPECT_EQ(searchSent.end_time(), 7u);
    // What the user searched for must stay out of the log; a new log line that prints the keyword
    // breaks this.
    EXPECT_FALSE(log_.contains("秘密词"));
}

TEST_F(MessageHistoryTest, EqualServerReadsJoinWhileTheFirstRuns) {
    // The service answers once the calls are made, so the first of each pair is still running.
    ReplyHold hold(*service_);
    hold.answer(proto::CID_GetRoamingMsg, loopback::roaming_reply(200, {}, false));
    hold.answer(proto::CID_GetContextMsg, loopback::context_reply(200, {}, "m7"));
    hold.answer(proto::CID_SearchMsg, loopback::base_response_message(200));
    const auto records = &record<result::MessageRecordResult>;
    const auto context = &record<result::RoamingContextResult>;
    const std::uint32_t roaming =
        Message::GetRoamingMessage(kPeer, SessionType::User, 1000, true, 30, true, records);
    const std::uint32_t roamingAgain =
        Message::GetRoamingMessage(kPeer, SessionType::User, 1000, true, 30, true, records);
    // Differs from the two calls above in the missing callback alone, which is enough to make it a
    // request of its own.
    const std::uint32_t roamingWithoutCallback =
        Message::GetRoamingMessage(kPeer, SessionType::User, 1000, true, 30, true, nullptr);
    const std::uint32_t around =
        Message::GetRoamingContext(kPeer, SessionType::User, L"m7", 10, true, context);
    // Builds its string separately, so the join rests on equal text and not on a shared buffer.
    const std::uint32_t aroundAgain =
        Message::GetRoamingContext(kPeer, SessionType::User, std::wstring(L"m7"), 10, true, context);
    const std::uint32_t search =
        Message::SearchRoamingMessage(kPeer, SessionType::User, L"词", 0, 9, 20, true, records);
    const std::uint32_t searchAgain =
        Message::SearchRoamingMessage(kPeer, SessionType::User, L"词", 0, 9, 20, true, records);
    hold.release();
    EXPECT_EQ(roamingAgain, roaming);
    EXPECT_NE(roamingWithoutCallback, roaming) << "one with a callback and one without never join";
    EXPECT_EQ(aroundAgain, around);
    EXPECT_EQ(searchAgain, search);
    // The call without a callback is not waited for, since nothing would file an answer for it in
    // the Inbox.
    for (const auto reqid : {roaming, around, search}) {
        ASSERT_NE(reqid, 0u);
        EXPECT_TRUE(Inbox::instance().waitFor(reqid));
        EXPECT_TRUE(leftTheCentre(reqid));
        EXPECT_EQ(Inbox::instance().count(reqid), 1u);
    }
    // Three roaming calls make two requests, because the one without a callback went out
    // separately; the two context calls and the two searches make one each.
    EXPECT_EQ(received(proto::CID_GetRoamingMsg).size(), 2u);
    EXPECT_EQ(received(proto::CID_GetContextMsg).size(), 1u);
    EXPECT_EQ(received(proto::CID_SearchMsg).size(), 1u);
}

TEST_F(MessageHistoryTest, TheLocalSearchAnswersAConversationsPageOrEveryConversationsCount) {
    storeReceived({{kPeer, 1000}, {kPeer, 2000}, {kOtherPeer, 3000}});
    // The range from 0 to the largest 64-bit value shuts out no time, so the message at 3000 is
    // missing from the page because it belongs to the other peer.
    const auto page = resultAs<result::MessageRecordResult>(Inbox::instance().waitFor(Message::SearchMessage(
        kPeer, SessionType::User, L"hello", 0, kLatest, 20, true, &record<result::MessageRecordResult>)));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->resultcode, 200);
    EXPECT_EQ(im_test::timesOf(page->messages), (std::vector<std::uint64_t>{2000, 1000}));

    const auto totals = &record<result::SearchMessageByTotalResult>;
    // Declared outside the block because the ids are needed after the transaction has ended.
    std::uint32_t total = 0, sameTotal = 0, otherOrder = 0;
    {
        // The local search answers on its worker, not the IM-callback thread: a transaction of
        // this thread keeps it waiting for the message database instead.
        parlo::database::AutoTransaction hold(parlo::database::message::DBMessage::getInstance());
        total = Message::SearchMessageByTotal(SessionType::User, L"hello", 0, kLatest, 0, true, totals);
        sameTotal = Message::SearchMessageByTotal(SessionType::User, L"hello", 0, kLatest, 0, true, totals);
        // Only the last flag differs from the calls above, and that is enough to prevent a join.
        otherOrder = Message::SearchMessageByTotal(SessionType::User, L"hello", 0, kLatest, 0, false, totals);
    }
    ASSERT_NE(total, 0u);
    EXPECT_EQ(sameTotal, total);
    EXPECT_NE(otherOrder, total);
    // Waiting inside the block above would stall, as the search needs the database that the
    // transaction holds.
    const auto counted = resultAs<result::SearchMessageByTotalResult>(Inbox::instance().waitFor(total));
    ASSERT_TRUE(counted);
    EXPECT_EQ(counted->resultcode, 200);
    std::vector<std::string> perConversation;
    for (const auto& entry : counted->result)
        perConversation.push_back(std::to_string(entry.sessionId) + ":" + std::to_string(entry.count));
    // Peer 11 has one hit and peer 9 has two. The order of the entries is compared as well, not
    // just the counts.
    EXPECT_EQ(perConversation, (std::vector<std::string>{"11:1", "9:2"}));
    // The sum over the conversations: 1 + 2 = 3.
    EXPECT_EQ(counted->total, 3u);
    EXPECT_TRUE(Inbox::instance().waitFor(otherOrder));
    // The word is both the search keyword and part of every stored text, so this covers the
    // logging of saves as well as of searches.
    EXPECT_FALSE(log_.contains("hello"));
}

}  // namespace
}  // namespace facade_test
