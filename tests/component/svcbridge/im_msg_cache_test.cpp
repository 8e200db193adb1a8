// The received-message cache: held until the login completes, then de-duplicated, checked and
// posted, with business messages handed to the notice handling.
#include "svcbridge/im_msg_cache.h"

#include <gtest/gtest.h>

#include "bridge_log.h"
#include "bridge_test_sdk.h"
#include "event_recorder.h"
#include "fake_notice_center.h"
#include "interface/event_ids.h"
#include "interface/pub/chat_message.h"
#include "interface/statebank_wrapper.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/sync_msg_handler.h"

namespace {

namespace ev = qel::kx::events;
using parlo::types::MessageBiz;
using parlo::types::MessageItem;
using parlo::types::MessageType;
using parlo::types::SessionType;
using qel::pub::ChatMessageImpl;

// Session times as the cache records them.
class RecordingSyncTimes : public qel::glb::isync_msg_mgr {
public:
    struct Saved {
        int32_t type;
        uint32_t session;
        int64_t time;
    };
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"isync_msg_mgr"; }
    bool Init() override { return true; }
    void SetSaveTime(qel::GlbSessionType type, uint32_t session, int64_t time) override {
        saved.push_back({type, session, time});
    }
    bool SaveToDb(qel::GlbSessionType, uint32_t) override { return false; }
    int64_t GetInitTime(uint32_t, qel::GlbSessionType) override { return 0; }
    int64_t GetMaxTime() override { return 0; }

    std::vector<Saved> saved;
};

std::shared_ptr<MessageItem> cachedItem(const std::wstring& id, uint32_t session,
                                        SessionType type = SessionType::User,
                                        MessageType kind = MessageType::MSG_TYPE_RICH_TEXT) {
    auto made = std::make_shared<MessageItem>(id, session, type, 5, 1, kind);
    made->msgTime = 1000 + session;
    return made;
}

std::shared_ptr<MessageItem> cachedBizItem(const std::wstring& id, const std::wstring& json,
                                           SessionType type = static_cast<SessionType>(3)) {
    auto made = cachedItem(id, 9001, type, MessageType::MSG_TYPE_BIZ);
    auto content = std::make_shared<MessageBiz>();
    content->body = json;
    made->content = content;
    return made;
}

const ChatMessageImpl* chat(const svcbridge_test::PostedEvent& event) {
    qel::kx::event_param payload;
    payload.obj1 = event.obj1;
    return qel::pub::received_message(&payload);
}

std::vector<std::wstring> postedIds(svcbridge_test::EventRecorder& events) {
    std::vector<std::wstring> ids;
    for (const auto& event : events.withId(ev::EVT_RECV_MESSAGE)) ids.push_back(chat(event)->message->msgId);
    return ids;
}

class MessageCache : public ::testing::Test {
protected:
    void SetUp() override {
        *statebank.sync_msg_mgr.out() = &times;
        *statebank.notice_center.out() = &notices;
        qel::pub::bridgeState().globalData = &statebank;
    }
    void TearDown() override { qel::pub::bridgeState().globalData = nullptr; }

    svcbridge_test::BridgeLog log;
    svcbridge_test::EventRecorder events;
    RecordingSyncTimes times;
    fake_notices::notice_center notices;
    qel::kx::statebank_wrapper statebank;
    qel::pub::ImMsgCache cache;
};

TEST_F(MessageCache, MessagesPushedBeforeTheLoginArePostedInArrivalOrderWhenItCompletes) {
    for (const wchar_t* id : {L"m-1", L"m-2", L"m-3"}) cache.Handle(cachedItem(id, 7));
    EXPECT_EQ(log.count(L"271 ImMsgCache::Handle cache msgid="), 3);
    EXPECT_TRUE(events.events().empty());

    cache.FlushCache();
    EXPECT_EQ(postedIds(events), (std::vector<std::wstring>{L"m-1", L"m-2", L"m-3"}));
    for (const auto& event : events.withId(ev::EVT_RECV_MESSAGE)) {
        EXPECT_EQ(event.wparam, 0) << "the message travels in the payload alone";
        EXPECT_EQ(event.lparam, 0);
        EXPECT_EQ(event.obj2, nullptr);
        EXPECT_EQ(chat(event)->source, qel::pub::kPushedOnline);
        EXPECT_EQ(chat(event)->time, 1007);
        EXPECT_EQ(chat(event)->unreadCount, 0);
        EXPECT_EQ(chat(event)->sendTime, 0);
    }
    ASSERT_EQ(times.saved.size(), 3u);
    EXPECT_EQ(times.saved[0].type, 1);
    EXPECT_EQ(times.saved[0].session, 7u);
    EXPECT_EQ(times.saved[0].time, 1007);

    // Passing now: the next message goes straight through; a second flush finds nothing held.
    auto offline = cachedItem(L"m-4", 8);
    offline->isOffline = true;
    cache.Handle(offline);
    cache.FlushCache();
    ASSERT_EQ(events.events().size(), 4u);
    EXPECT_EQ(chat(events.events()[3])->source, qel::pub::kPushedOffline);
    EXPECT_EQ(log.count(L"ImMsgCache::Handle cache msgid="), 3);
}

TEST_F(MessageCache, AnIdSeenInItsSessionIsDroppedButPassesInAnotherSession) {
    cache.FlushCache();
    cache.Handle(cachedItem(L"dup", 7));
    cache.Handle(cachedItem(L"dup", 7));
    cache.Handle(cachedItem(L"dup", 8));
    EXPECT_EQ(postedIds(events), (std::vector<std::wstring>{L"dup", L"dup"}));
    EXPECT_EQ(log.count(L"524 ImMsgCache::handleMsg msg exist, msgid = dup, sessionid = 7"), 1);
    EXPECT_TRUE(cache.IsMsgExist(L"dup", 8));
    EXPECT_FALSE(cache.IsMsgExist(L"dup", 9));
    EXPECT_EQ(times.saved.size(), 2u);
}

TEST_F(MessageCache, ARecallNoticeIsPostedTwiceEachTimeAndBlocksANormalMessageWithItsId) {
    cache.FlushCache();
    for (int push = 0; push < 2; ++push)
        cache.Handle(cachedItem(L"r-1", 7, SessionType::User, MessageType::MSG_TYPE_RECALL));
    cache.Handle(cachedItem(L"r-1", 7));

    const auto all = events.events();
    ASSERT_EQ(all.size(), 4u);
    for (int push = 0; push < 2; ++push) {
        const auto& received = all[2 * push];
        const auto& recalled = all[2 * push + 1];
        EXPECT_EQ(received.id, ev::EVT_RECV_MESSAGE);
        EXPECT_EQ(recalled.id, ev::EVT_MESSAGE_RECALLED);
        EXPECT_EQ(received.obj1, recalled.obj1);
        EXPECT_EQ(recalled.wparam, 0);
        EXPECT_EQ(received.wparam, 0);
        // One reference for each event: adding a third gives 3.
        EXPECT_EQ(received.obj1->add_ref(), 3);
        received.obj1->release();
    }
    EXPECT_NE(all[0].obj1, all[2].obj1);
    EXPECT_EQ(log.count(L"msg exist, msgid = r-1, sessionid = 7"), 1);
}

TEST_F(MessageCache, AnInvalidMessageIsDroppedUnseenSoItsIdPassesLater) {
    cache.FlushCache();
    cache.Handle(cachedItem(L"v-1", 7, SessionType::Unknown));
    cache.Handle(cachedItem(L"", 7));
    cache.Handle(cachedItem(L"v-2", 0));
    EXPECT_EQ(
        log.count(
            L"271 ImMsgCache::handleMsg CheckMsgValid failed, msgId = v-1, sessionId = 7, sessionType = 0"),
        1);
    EXPECT_EQ(log.count(L"CheckMsgValid failed"), 3);
    EXPECT_TRUE(events.events().empty());
    EXPECT_TRUE(times.saved.empty());

    cache.Handle(cachedItem(L"v-1", 7));
    EXPECT_EQ(postedIds(events), (std::vector<std::wstring>{L"v-1"}));
    EXPECT_TRUE(qel::pub::CheckMsgValid(*cachedItem(L"v-1", 7)));
    EXPECT_FALSE(qel::pub::CheckMsgValid(*cachedItem(L"v-1", 7, SessionType::Unknown)));
}

TEST_F(MessageCache, MessagesHeldBeforeAResetNeverPost) {
    cache.Handle(cachedItem(L"h-1", 7));
    cache.Handle(cachedItem(L"h-2", 7));
    cache.ResetCache();
    cache.FlushCache();
    EXPECT_TRUE(events.events().empty());

    // After a reset (a lost connection) the cache holds again until the next login.
    cache.ResetCache();
    cache.Handle(cachedItem(L"h-3", 7));
    EXPECT_TRUE(events.events().empty());
    cache.FlushCache();
    EXPECT_EQ(postedIds(events), (std::vector<std::wstring>{L"h-3"}));
}

TEST_F(MessageCache, BusinessMessagesGoToTheNoticeHandlingAndPostNothing) {
    // Synchronised messages wait in the process's handler until the first session list.
    qel::pub::syncMsgHandler().Clear();
    cache.FlushCache();
    const struct {
        const wchar_t* id;
        const wchar_t* json;
        bool synchronised;
    } cases[] = {
        {L"b-0", LR"({"msgType":0})", true},
        {L"b-3", LR"({"msgType":3})", false},
        {L"b-missing", LR"({"noticeType":1})", false},
        {L"b-text", LR"({"msgType":"0"})", false},
    };
    for (const auto& c : cases) {
        cache.Handle(cachedBizItem(c.id, c.json));
        EXPECT_EQ(log.count(std::wstring(L"SyncMsgHandler::Handle sessionId=9001, sessionType=3, msgId=") +
                            c.id + L", type=0"),
                  c.synchronised ? 1 : 0)
            << c.id;
    }
    svcbridge_test::drainNoticeWorker();
    EXPECT_EQ(log.count(L"dll_object::doBizNotice("), 3);
    qel::pub::syncMsgHandler().SetBizSyncSessionStatus(qel::pub::kSessionListReceived);
    svcbridge_test::drainNoticeWorker();
    EXPECT_EQ(log.count(L"dll_object::doBizNotice("), 4);
    ASSERT_EQ(times.saved.size(), 1u) << "the synchronised message's session time";
    EXPECT_EQ(times.saved[0].session, 9001u);
    times.saved.clear();
    qel::pub::syncMsgHandler().Clear();
    EXPECT_EQ(log.count(L"ImMsgCache::handleMsg recv biz msg length="), 4);

    cache.Handle(cachedBizItem(L"b-bad", L"{not json"));
    EXPECT_EQ(log.count(L"271 ImMsgCache::handleMsg parse failed, content length=9!"), 1);
    // Nesting as deep as a packet allows: read without recursion, the reader's stack holds it.
    cache.Handle(cachedBizItem(L"b-deep", std::wstring(1'000'000, L'[')));
    EXPECT_EQ(log.count(L"271 ImMsgCache::handleMsg parse failed, content length=1000000!"), 1);
    auto notBiz = cachedItem(L"b-kind", 9001, static_cast<SessionType>(3), MessageType::MSG_TYPE_BIZ);
    cache.Handle(notBiz);
    EXPECT_EQ(log.count(L"268 ImMsgCache::handleMsg msgType=2000, bizMessage is null!"), 1);
    EXPECT_TRUE(events.events().empty());
    EXPECT_TRUE(times.saved.empty());

    // In a group session a message of the business type is an ordinary message.
    cache.Handle(cachedBizItem(L"b-group", LR"({"msgType":1})", SessionType::Group));
    EXPECT_EQ(postedIds(events), (std::vector<std::wstring>{L"b-group"}));
}

}  // namespace
