// Synchronised business messages: held until the session list and each session's history, then
// delivered once per id in send-time order.
#include "svcbridge/sync_msg_handler.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "bridge_log.h"
#include "bridge_test_sdk.h"
#include "event_recorder.h"
#include "interface/event_ids.h"
#include "svcbridge/im_service_handler.h"
#include "svcbridge/request_mgr.h"

namespace {

using parlo::types::MessageBiz;
using parlo::types::MessageItem;
using qel::pub::ChatMessageImpl;
using qel::pub::SyncMsgHandler;

struct Sent {
    std::shared_ptr<ChatMessageImpl> message;
    std::shared_ptr<MessageBiz> content;
};

Sent bizMessage(std::uint32_t sessionId, std::int32_t sessionType, const std::wstring& id,
                const std::wstring& body, std::uint64_t time = 1000) {
    auto item =
        std::make_shared<MessageItem>(id, sessionId, static_cast<parlo::types::SessionType>(sessionType), 9,
                                      sessionType, parlo::types::MessageType::MSG_TYPE_BIZ);
    auto content = std::make_shared<MessageBiz>();
    content->body = body;
    item->content = content;
    item->msgTime = time;
    auto object = std::make_shared<ChatMessageImpl>();
    object->message = item;
    return {object, content};
}

std::wstring syncBody(long long sendTime) {
    return L"{\"msgType\":0,\"eventCode\":\"group_member_change\",\"sendTime\":" + std::to_wstring(sendTime) +
           L"}";
}

// A handler whose deliveries and saved sessions the test reads.
class SyncStates : public ::testing::Test {
protected:
    SyncMsgHandler handler{
        [this](std::shared_ptr<ChatMessageImpl> message) {
            journal.push_back(L"deliver " + message->message->msgId);
        },
        {[this](std::int32_t type, std::uint32_t id, std::int64_t time) {
             journal.push_back(L"time " + std::to_wstring(id) + L"-" + std::to_wstring(type) + L" " +
                               std::to_wstring(time));
         },
         [this](std::int32_t type, std::uint32_t id) {
             journal.push_back(L"save " + std::to_wstring(id) + L"-" + std::to_wstring(type));
         }}};
    // The journal without the save-time lines.
    std::vector<std::wstring> deliveries() {
        std::vector<std::wstring> kept;
        for (const auto& line : journal)
            if (line.rfind(L"time ", 0) != 0) kept.push_back(line);
        return kept;
    }
    void handle(std::uint32_t sessionId, std::int32_t sessionType, const std::wstring& id, long long sendTime,
                std::int32_t syncType) {
        handler.Handle(bizMessage(sessionId, sessionType, id, syncBody(sendTime)).message, syncType);
    }

    svcbridge_test::BridgeLog log;
    std::vector<std::wstring> journal;
};

TEST_F(SyncStates, PushesWaitForTheSessionListAndTheSessionsItNamesWaitForTheirHistory) {
    handle(7, 5, L"early", 30, qel::pub::kSyncPushed);
    handle(8, 5, L"other", 10, qel::pub::kSyncPushedOffline);
    EXPECT_TRUE(deliveries().empty()) << "nothing goes out before the first session list";
    EXPECT_EQ(journal.front(), L"time 7-5 1000") << "the session's time is saved as each arrives";

    // The list names session 7: it waits for its history; session 8 goes out at once.
    handle(7, 5, L"listed", 20, qel::pub::kSyncSessionList);
    EXPECT_TRUE(handler.IsCache(7, 5));
    handler.SetBizSyncSessionStatus(qel::pub::kSessionListReceived);
    EXPECT_EQ(deliveries(), (std::vector<std::wstring>{L"deliver other", L"save 8-5"}));

    // History pages, a push meanwhile and an id seen twice: once each, by send time.
    journal.clear();
    handle(7, 5, L"page-b", 5, qel::pub::kSyncHistoryPage);
    handle(7, 5, L"pushed", 40, qel::pub::kSyncPushed);
    handle(7, 5, L"page-a", 1, qel::pub::kSyncHistoryPage);
    handle(7, 5, L"listed", 20, qel::pub::kSyncHistoryPage);
    EXPECT_TRUE(deliveries().empty());
    handler.Finish(7, 5, true);
    EXPECT_FALSE(handler.IsCache(7, 5));
    EXPECT_EQ(deliveries(),
              (std::vector<std::wstring>{L"deliver page-a", L"deliver page-b", L"deliver listed",
                                         L"deliver early", L"deliver pushed", L"save 7-5"}));

    // A finished session's push goes out at once, then its time is stored.
    journal.clear();
    handle(7, 5, L"late", 50, qel::pub::kSyncPushed);
    EXPECT_EQ(deliveries(), (std::vector<std::wstring>{L"deliver late", L"save 7-5"}));

    // After Clear everything waits again.
    handler.Clear();
    journal.clear();
    handle(7, 5, L"after-clear", 60, qel::pub::kSyncPushed);
    EXPECT_TRUE(deliveries().empty());
    handler.SetBizSyncSessionStatus(qel::pub::kSessionListReceived);
    EXPECT_EQ(deliveries(), (std::vector<std::wstring>{L"deliver after-clear", L"save 7-5"}));
}

TEST_F(SyncStates, UnreadableMessagesAreDroppedWithTheirLineAndSendTimeFallsBackToZero) {
    handler.SetBizSyncSessionStatus(qel::pub::kSessionListReceived);
    const struct {
        std::wstring body;
        const wchar_t* line;
    } refused[] = {
        {L"{\"msgType\":0,", L"SyncMsgHandler::Handle parse failed, content=13!"},
        {L"[0]", L"SyncMsgHandler::Handle parse failed, content=3!"},
        {std::wstring(100000, L'[') + std::wstring(100000, L']'), L"parse failed, content=200000!"},
    };
    for (const auto& c : refused) {
        handler.Handle(bizMessage(7, 5, L"bad", c.body).message, qel::pub::kSyncPushed);
        EXPECT_EQ(log.count(c.line), 1) << c.line;
    }
    auto plain = bizMessage(7, 5, L"text", L"{}");
    plain.message->message->content = nullptr;
    handler.Handle(plain.message, qel::pub::kSyncPushed);
    EXPECT_EQ(log.count(L"268 SyncMsgHandler::Handle msgType=2000, bizMessage is null!"), 1);
    EXPECT_TRUE(deliveries().empty());

    for (const auto& body :
         {std::wstring(L"{\"msgType\":0,\"sendTime\":\"12\"}"),
          std::wstring(L"{\"msgType\":0,\"sendTime\":1.5}"), std::wstring(L"{\"msgType\":0}")}) {
        auto message = bizMessage(7, 5, L"m", body);
        message.message->sendTime = 99;
        handler.Handle(message.message, qel::pub::kSyncPushed);
        EXPECT_EQ(message.message->sendTime, 0) << std::string(body.begin(), body.end());
    }
}

TEST_F(SyncStates, AMessageThatTurnsUnreadableInTheCacheIsSkippedAndTheRestStillGoOut) {
    handle(7, 5, L"listed", 20, qel::pub::kSyncSessionList);
    auto spoiled = bizMessage(7, 5, L"spoiled", syncBody(10));
    handler.Handle(spoiled.message, qel::pub::kSyncHistoryPage);
    handle(7, 5, L"older", 5, qel::pub::kSyncHistoryPage);
    spoiled.content->body = L"not json";
    handler.Finish(7, 5, true);
    EXPECT_EQ(deliveries(), (std::vector<std::wstring>{L"deliver older", L"deliver listed", L"save 7-5"}));
    EXPECT_EQ(log.count(L"SyncMsgHandler::sessionHandle parse failed, content=8!"), 1);
}

TEST_F(SyncStates, SessionsFromTwoToThe31AndLongTypesKeepTheirOwnKeys) {
    handler.SetBizSyncSessionStatus(qel::pub::kSessionListReceived);
    handle(4294967295u, 10000, L"big", 1, qel::pub::kSyncSessionList);
    EXPECT_TRUE(handler.IsCache(4294967295u, 10000));
    EXPECT_FALSE(handler.IsCache(4294967295u, 1000));
    EXPECT_FALSE(handler.IsCache(2147483648u, 10000));
    EXPECT_EQ(log.count(L"ESyncStatus status) key=4294967295-10000, status=1"), 1);
}

// The history handler's side of a sync, on the process's handler: a page of a session being
// fetched posts nothing; an empty, old or failed page ends the fetch and releases the cache.
TEST(SyncPages, PagesOfASessionBeingFetchedPostNothingAndEndItsFetch) {
    svcbridge_test::BridgeLog log;
    svcbridge_test::EventRecorder events;
    auto& handler = qel::pub::syncMsgHandler();
    const struct {
        const char* what;
        int code;
        std::uint64_t messageTime;  // 0: an empty page
        const wchar_t* finish;
    } cases[] = {
        {"empty page", 200, 0, L"sessionId=7 sessionType=5 bSucc=1"},
        {"older than 7 days", 200, 1, L"sessionId=7 sessionType=5 bSucc=1"},
        {"failed page", 1500, 0, L"sessionId=7 sessionType=5 bSucc=0"},
    };
    std::uint32_t id = 9300;
    for (const auto& c : cases) {
        handler.Clear();
        handler.Handle(bizMessage(7, 5, L"listed", syncBody(20)).message, qel::pub::kSyncSessionList);
        ASSERT_TRUE(handler.IsCache(7, 5));
        const int finishedBefore = log.count(c.finish);
        qel::pub::requestMgr().AddRequest(++id,
                                          qel::pub::MakeParamList(7u, 5u, uint64_t{0}, uint8_t{100}, true),
                                          "parlo::service::Message::GetMessageRecord");
        auto page = std::make_shared<parlo::service::result::MessageRecordResult>();
        page->resultcode = c.code;
        if (c.messageTime)
            page->messages = {bizMessage(7, 5, L"old", syncBody(1), c.messageTime).message->message};
        qel::pub::IMServiceHandler::OnGetMessageRecord(id, page);
        EXPECT_TRUE(events.events().empty()) << c.what;
        EXPECT_EQ(log.count(c.finish), finishedBefore + 1) << c.what;
        EXPECT_FALSE(handler.IsCache(7, 5)) << c.what;
    }
    EXPECT_EQ(log.count(L"SyncMsgHandler::Handle sessionId=7, sessionType=5, msgId=old"), 0)
        << "a message before the cut-off is not taken";
    handler.Clear();
    // The released messages went to the notice worker: let it finish before the process ends.
    svcbridge_test::drainNoticeWorker();
}

}  // namespace
