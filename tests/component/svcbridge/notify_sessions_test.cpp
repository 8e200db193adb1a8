// The session calls of the bridge's push handler: the session list with its pinned sessions,
// the change of one recent session and the clearing of every badge.
#include <gtest/gtest.h>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "bridge_log.h"
#include "bridge_test_sdk.h"
#include "fake_host.h"
#include "fake_notice_center.h"
#include "interface/containers.h"
#include "interface/event_ids.h"
#include "interface/ipemo_op.h"
#include "interface/pub/recent_session_results.h"
#include "interface/statebank_wrapper.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/notify_handler.h"
#include "svcbridge/sync_msg_handler.h"

namespace {

namespace ev = qel::kx::events;
using parlo::types::FixStickInfo;
using parlo::types::MessageItem;
using parlo::types::MessageType;
using parlo::types::RecentSessionInfo;
using parlo::types::RecentSessionOption;
using Journal = std::vector<std::wstring>;

std::wstring pair(int64_t a, int64_t b) {
    return std::to_wstring(a) + L"-" + std::to_wstring(b);
}

// Only stick_session and unstick_session leave a journal line. The remaining methods are there to
// satisfy the interface and give empty answers, so a call to one of them does not show in a test.
class RecordingRecentChats : public qel::glb::irecent_chat_mgr {
public:
    explicit RecordingRecentChats(Journal& journal) : journal_(journal) {}
    // Does nothing because the fixture holds this object as a plain member: a release through the
    // statebank must not delete it.
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"irecent_chat_mgr"; }
    void load(int32_t) override {}
    void remove_session(const wchar_t*, int32_t, int32_t) override {}
    void clear() override {}
    void update_session(const wchar_t*, const wchar_t*, const wchar_t*, int32_t, int32_t, int64_t, int32_t,
                        int32_t, int32_t) override {}
    void touch_session(const wchar_t*, int32_t, int32_t, int64_t, int32_t) override {}
    void ClearUnreadCount(const wchar_t*, int32_t, int32_t) override {}
    int32_t get_load_limit() override { return 0; }
    int32_t get_session_count() override { return 0; }
    int64_t get_session_time(const wchar_t*, int32_t, int32_t) override { return 0; }
    bool has_type3_entry() override { return false; }
    bool has_type1_entry() override { return false; }
    qel::glb::irecent_chat_info_list* get_list() override { return nullptr; }
    bool get_session_copy(const wchar_t*, int32_t, int32_t, qel::data::irecent_chat_info**) override {
        return false;
    }
    void stick_session(int32_t a, int32_t b) override { journal_.push_back(L"stick " + pair(a, b)); }
    void unstick_session(int32_t a, int32_t b) override { journal_.push_back(L"unstick " + pair(a, b)); }
    bool is_session_sticked(int32_t, int32_t) override { return false; }

private:
    Journal& journal_;
};

// Knows the business type "type-a" of role (40, 5) only.
class RecordingNotices : public fake_notices::notice_center {
public:
    explicit RecordingNotices(Journal& journal) : journal_(journal) {}
    // A new string goes out through code before the lookup is decided, so the caller receives one
    // even when the answer is false. Role 40 of type 5 yields "type-a", 2 and 3; other pairs fail
    // and leave level and sessionType untouched.
    bool RoleInfoToSessionInfo(uint32_t roleId, uint16_t roleType, qel::kx::istr** code, int32_t* level,
                               int32_t* sessionType) override {
        *code = new qel::kx::str_impl(L"");
        if (roleId != 40 || roleType != 5) return false;
        (*code)->assign(L"type-a");
        *level = 2;
        *sessionType = 3;
        return true;
    }
    void SetTypeRead(uint32_t roleId, uint16_t roleType) override {
        journal_.push_back(L"read " + pair(roleId, roleType));
    }
    void SetAllRead() override { journal_.push_back(L"all read"); }
    void DeleteTypeNotices(uint32_t roleId, uint16_t roleType) override {
        journal_.push_back(L"delete " + pair(roleId, roleType));
    }

private:
    Journal& journal_;
};

// obj1 is a raw pointer to the event's object. TearDown releases it once per recorded event, so
// copies of this struct and the tests themselves must not release it.
struct SessionsPosted {
    int32_t id;
    intptr_t wparam, lparam;
    qel::kx::interface_base* obj1;
};

// Builds a message without content. An empty id or a session id of 0 is accepted, which is how the
// list test makes its invalid rows.
std::shared_ptr<MessageItem> message(const std::wstring& id, uint32_t sessionId, int32_t sessionType,
                                     MessageType type = MessageType::MSG_TYPE_RICH_TEXT,
                                     uint64_t time = 500) {
    auto item = std::make_shared<MessageItem>(
        id, sessionId, static_cast<parlo::types::SessionType>(sessionType), 9, 1, type);
    item->msgTime = time;
    return item;
}

std::shared_ptr<MessageItem> sessionBizMessage(const std::wstring& id, uint32_t sessionId,
                                               int32_t sessionType, const std::wstring& body,
                                               uint64_t time = 500) {
    auto item = message(id, sessionId, sessionType, MessageType::MSG_TYPE_BIZ, time);
    auto content = std::make_shared<parlo::types::MessageBiz>();
    content->body = body;
    item->content = content;
    return item;
}

// Unread count and time are fixed so that they can be recognised in the results. The 700 differs
// from the message times 500 and 800, which shows which of the two a history request is given.
RecentSessionInfo entry(uint32_t sessionId, uint32_t sessionType, uint32_t syncType,
                        std::shared_ptr<MessageItem> last) {
    RecentSessionInfo made;
    made.sessionId = sessionId;
    made.sessionType = sessionType;
    made.syncType = syncType;
    made.unreadCount = 3;
    made.timeStamp = 700;
    made.message = std::move(last);
    return made;
}

// Contains "msgType", the key that sends a business message to the session sync.
const std::wstring kSyncBody = L"{\"msgType\":0,\"sendTime\":10}";

// The handler with recorded requests, sync deliveries, global-data calls and events, all in
// one journal so that their order shows.
class NotifySessions : public ::testing::Test {
protected:
    // The handler finds its host and global data through the shared bridge state. The fakes are
    // written straight into the statebank's slots through out(), and the sink records each event
    // twice: in posted for its values, in journal for its place among the other calls.
    void SetUp() override {
        host.set_event_sink(
            [this](int32_t, int32_t id, intptr_t wparam, intptr_t lparam, qel::kx::event_param* param) {
                posted.push_back({id, wparam, lparam, param ? param->obj1 : nullptr});
                journal.push_back(L"event " + std::to_wstring(id));
            });
        qel::pub::bridgeState().host = &host;
        *statebank.recent_chat_mgr.out() = &chats;
        *statebank.notice_center.out() = &notices;
        qel::pub::bridgeState().globalData = &statebank;
    }
    // The bridge state is shared beyond this fixture, so its pointers are cleared before the
    // members they refer to are destroyed. Then the event objects kept for the checks are
    // released.
    void TearDown() override {
        qel::pub::bridgeState().host = nullptr;
        qel::pub::bridgeState().globalData = nullptr;
        for (const SessionsPosted& event : posted)
            if (event.obj1) event.obj1->release();
    }
    std::vector<SessionsPosted> withId(int32_t id) {
        std::vector<SessionsPosted> found;
        for (const SessionsPosted& event : posted)
            if (event.id == id) found.push_back(event);
        return found;
    }
    // Returns the session ids in list order and fails the test unless exactly one list event was
    // posted. EXPECT does not stop the function, hence the return for an empty result before
    // lists[0] is read.
    std::vector<uint32_t> listedIds() {
        const auto lists = withId(ev::WM_GLB_SVCBRIDGE_SESSION_LIST_UPDATE_SUCCESS);
        EXPECT_EQ(lists.size(), 1u);
        std::vector<uint32_t> ids;
        if (lists.empty()) return ids;
        auto* list = static_cast<qel::kx::ivec_dll*>(lists[0].obj1);
        EXPECT_EQ(lists[0].wparam, reinterpret_cast<intptr_t>(list));
        for (int at = 0; at < list->size(); ++at) {
            auto* listed = static_cast<qel::pub::RecentListImpl*>(
                static_cast<qel::pub::IRecentList*>((*list->data())[at]));
            EXPECT_STREQ(listed->name(), L"IRecentList");
            ids.push_back(listed->info->sessionId);
        }
        return ids;
    }
    bool has(const std::wstring& line) {
        for (const auto& kept : journal)
            if (kept == line) return true;
        return false;
    }

    svcbridge_test::BridgeLog log;
    // Declared before the fakes, sync and handler, which keep references to it or capture the
    // fixture; members are destroyed in reverse order, so the journal outlives them.
    Journal journal;
    fake_host host;
    std::vector<SessionsPosted> posted;
    RecordingRecentChats chats{journal};
    RecordingNotices notices{journal};
    qel::kx::statebank_wrapper statebank;
    qel::pub::SyncMsgHandler sync{[this](std::shared_ptr<qel::pub::ChatMessageImpl> delivered) {
                                      journal.push_back(L"deliver " + delivered->message->msgId);
                                  },
                                  {[](int32_t, uint32_t, int64_t) {}, [](int32_t, uint32_t) {}}};
    // Each hook writes its arguments, so "history 9-5 800" is session 9 of type 5 with time 800.
    // The handler shares the sync object with the tests, which can then feed it messages directly.
    qel::pub::NotifyHandler handler{
        {[this](uint32_t id, int32_t kind) { journal.push_back(L"prefetch " + pair(id, kind)); },
         [this](uint32_t id, uint32_t type, uint64_t time) {
             journal.push_back(L"history " + pair(id, type) + L" " + std::to_wstring(time));
         }},
        sync};
};

TEST_F(NotifySessions, ListsEntriesByTheirMessageAndSendsBusinessSessionsToTheirSync) {
    // In these rows an entry without a message is listed only with syncType 1. One with a message
    // needs a message id and a session id other than 0, which rows 4 and 5 lack. Sessions of type
    // 1 and 2 are listed and prefetched, and type 5 is listed too when its last message is not a
    // business one. Business messages keep an entry off the list: row 9 asks for history with the
    // message's time 800, not the entry's 700.
    const struct {
        RecentSessionInfo entry;
        bool listed;
        const wchar_t* request;  // the journal line the entry adds, or null
    } cases[] = {
        {entry(1, 1, 1, nullptr), true, nullptr},
        {entry(2, 1, 0, nullptr), false, nullptr},
        {entry(3, 2, 2, nullptr), false, nullptr},
        {entry(4, 1, 0, message(L"", 4, 1)), false, nullptr},
        {entry(5, 1, 0, message(L"m5", 0, 1)), false, nullptr},
        {entry(6, 1, 0, message(L"m6", 6, 1)), true, L"prefetch 6-1"},
        {entry(7, 2, 2, message(L"m7", 7, 2)), true, L"prefetch 7-2"},
        {entry(8, 5, 0, message(L"m8", 8, 5)), true, nullptr},
        {entry(9, 5, 0, sessionBizMessage(L"m9", 9, 5, kSyncBody, 800)), false, L"history 9-5 800"},
        {entry(10, 5, 0, sessionBizMessage(L"m10", 10, 5, L"[1, 2]")), false, nullptr},
        {entry(11, 5, 0, message(L"m11", 11, 5, MessageType::MSG_TYPE_BIZ)), false, nullptr},
        // Without "msgType" a business message is a notice.
        {entry(12, 5, 0, sessionBizMessage(L"m12", 12, 5, L"{\"bizTypeCode\":\"T\"}")), false, nullptr},
    };
    std::list<RecentSessionInfo> sessions;
    std::vector<uint32_t> expected;
    for (const auto& c : cases) {
        sessions.push_back(c.entry);
        if (c.listed) expected.push_back(c.entry.sessionId);
    }
    handler.OnSessionListUpdate(sessions, {});

    EXPECT_EQ(listedIds(), expected);
    // Requests are made while the entries are walked, so they come before both events; the list's
    // event 24216 precedes the pinned result 24222.
    EXPECT_EQ(journal, (Journal{L"prefetch 6-1", L"prefetch 7-2", L"history 9-5 800", L"event 24216",
                                L"event 24222"}));
    EXPECT_EQ(log.count(L"NotifyHandler::OnSessionListUpdate iter->message is null iter->syncType=0"), 1);
    EXPECT_EQ(log.count(L"NotifyHandler::OnSessionListUpdate iter->message is null iter->syncType=2"), 1);
    EXPECT_EQ(log.count(L"NotifyHandler::OnSessionListUpdate CheckMsgValid failed"), 2);
    // "[1, 2]" is valid JSON of six characters but an array, so it is refused like text that
    // cannot be parsed.
    EXPECT_EQ(log.count(L"NotifyHandler::OnSessionListUpdate parse failed, content length=6!"), 1);
    EXPECT_EQ(log.count(L"NotifyHandler::OnSessionListUpdate msgType=2000, bizMessage is null!"), 1);
    EXPECT_EQ(log.count(L"OnSessionListUpdate [11] sessionId=11, sessionType=5, unreadCount=3, syncType=0, "
                        L"timeStamp=700, msgId=m11!"),
              1);
    EXPECT_EQ(log.count(L"WM_GLB_SVCBRIDGE_SESSION_LIST_UPDATE_SUCCESS count=4"), 1);
    // Notices are handled on a worker; its log lines can be counted only after it is drained.
    svcbridge_test::drainNoticeWorker();
    EXPECT_EQ(
        log.count(L"dll_object::doBizNotice(std::shared_ptr<ChatMessageImpl> pMsg) msgId=m12, sessionId=12"),
        1);
    EXPECT_EQ(log.count(L"dll_object::doBizNotice(std::shared_ptr<ChatMessageImpl> pMsg) msgId="), 1);

    // The listed entry is a copy of the SDK's, sharing its last message.
    auto* list =
        static_cast<qel::kx::ivec_dll*>(withId(ev::WM_GLB_SVCBRIDGE_SESSION_LIST_UPDATE_SUCCESS)[0].obj1);
    // Index 3 is the fourth listed entry, session 8, after 1, 6 and 7. In the source list it is
    // the eighth, hence the step of 7 below.
    auto* listed =
        static_cast<qel::pub::RecentListImpl*>(static_cast<qel::pub::IRecentList*>((*list->data())[3]));
    const RecentSessionInfo& source = *std::next(sessions.begin(), 7);
    EXPECT_NE(listed->info.get(), &source);
    EXPECT_EQ(listed->info->sessionId, 8u);
    EXPECT_EQ(listed->info->message, source.message);
    EXPECT_EQ(listed->info->unreadCount, 3u);
    EXPECT_EQ(listed->info->timeStamp, 700u);

    // The business session waits for its history; the list released every other session.
    journal.clear();
    auto pushed = [this](const std::wstring& id, uint32_t sessionId) {
        auto object = std::make_shared<qel::pub::ChatMessageImpl>();
        object->message = sessionBizMessage(id, sessionId, 5, kSyncBody);
        sync.Handle(object, qel::pub::kSyncPushed);
    };
    // Session 9 asked for its history above and has had no answer, so its message is kept back.
    // Session 20 was not in the list and is delivered at once.
    pushed(L"later-9", 9);
    pushed(L"later-20", 20);
    EXPECT_TRUE(sync.IsCache(9, 5));
    EXPECT_EQ(journal, Journal{L"deliver later-20"});
}

TEST_F(NotifySessions, AnEmptyListIsPostedAndReleasesTheSyncMessagesThatWaitedForIt) {
    auto waiting = std::make_shared<qel::pub::ChatMessageImpl>();
    waiting->message = sessionBizMessage(L"early", 30, 5, kSyncBody);
    sync.Handle(waiting, qel::pub::kSyncPushed);
    EXPECT_EQ(journal, Journal{});

    handler.OnSessionListUpdate({}, {});
    EXPECT_EQ(listedIds(), std::vector<uint32_t>{});
    // The waiting message goes out between the two events: the host knows of the list before the
    // message that depended on it, and the pinned result comes last.
    EXPECT_EQ(journal, (Journal{L"event 24216", L"deliver early", L"event 24222"}));
    const auto pins = withId(ev::EVT_FIX_STICK_RESULT);
    ASSERT_EQ(pins.size(), 1u);
    auto* result =
        static_cast<qel::pub::FixStickResult*>(static_cast<qel::pub::IFixStickResult*>(pins[0].obj1));
    EXPECT_TRUE(result->list.empty());
}

TEST_F(NotifySessions, PinnedSessionsAreStuckInListOrderBeforeTheirResultIsPosted) {
    handler.OnSessionListUpdate({}, {FixStickInfo{3, 1, 111}, FixStickInfo{4, 2, 222}});
    // Both sessions are stuck before 24222 is posted, so a listener to that event finds the global
    // data already updated.
    EXPECT_EQ(journal, (Journal{L"event 24216", L"stick 3-1", L"stick 4-2", L"event 24222"}));
    const auto pins = withId(ev::EVT_FIX_STICK_RESULT);
    ASSERT_EQ(pins.size(), 1u);
    auto* result =
        static_cast<qel::pub::FixStickResult*>(static_cast<qel::pub::IFixStickResult*>(pins[0].obj1));
    EXPECT_EQ(pins[0].wparam, reinterpret_cast<intptr_t>(static_cast<qel::pub::IFixStickResult*>(result)));
    EXPECT_STREQ(result->name(), L"IFixStickResult");
    ASSERT_EQ(result->list.size(), 2u);
    EXPECT_EQ(result->list.front().sessionId, 3u);
    EXPECT_EQ(result->list.back().stickTime, 222u);
}

TEST_F(NotifySessions, EachOptionIsPostedThenAppliedToTheGlobalData) {
    // Options 1 and 2 stick and unstick the session, 3 marks its notices read and posts a second
    // event, 24225, and 4 deletes them. Options 0 and 9 change nothing in the global data.
    const struct {
        int32_t option;
        Journal expected;
    } cases[] = {
        {0, {L"event 24223"}},
        {1, {L"event 24223", L"stick 12-1"}},
        {2, {L"event 24223", L"unstick 12-1"}},
        {3, {L"event 24223", L"read 12-1", L"event 24225"}},
        {4, {L"event 24223", L"delete 12-1"}},
        {9, {L"event 24223"}},
    };
    for (const auto& c : cases) {
        journal.clear();
        // posted is not emptied between rows, because TearDown has to release the objects in it.
        // Its size before the call is the index of this row's first event.
        const size_t before = posted.size();
        handler.OnRecentSessionUpdate(12, 1, static_cast<RecentSessionOption>(c.option));
        EXPECT_EQ(journal, c.expected) << c.option;
        ASSERT_GT(posted.size(), before);
        const SessionsPosted& update = posted[before];
        auto* object = static_cast<qel::pub::RecentSessionUpdateImpl*>(
            static_cast<qel::pub::IRecentSessionUpdate*>(update.obj1));
        EXPECT_EQ(update.wparam,
                  reinterpret_cast<intptr_t>(static_cast<qel::pub::IRecentSessionUpdate*>(object)));
        EXPECT_EQ(object->sessionId, 12u);
        EXPECT_EQ(object->sessionType, 1);
        EXPECT_EQ(object->option, c.option);
        // Session type 1 has no business type, so the kind stays 0 and the type code is an empty
        // string, not a null pointer.
        EXPECT_EQ(object->infoKind, 0);
        EXPECT_EQ(std::wstring(object->typeCode->c_str()), L"");
        if (c.option == 3) {
            EXPECT_EQ(posted.back().wparam, 12);
            EXPECT_EQ(posted.back().lparam, 1);
        }
    }
}

TEST_F(NotifySessions, ABusinessSessionCarriesItsTypeAndAnUnknownOnePostsNothing) {
    handler.OnRecentSessionUpdate(40, 5, RecentSessionOption::ClearBadge);
    EXPECT_EQ(journal, (Journal{L"event 24223", L"read 40-5", L"event 24225"}));
    auto* object = static_cast<qel::pub::RecentSessionUpdateImpl*>(
        static_cast<qel::pub::IRecentSessionUpdate*>(posted.front().obj1));
    EXPECT_STREQ(object->name(), L"IRecentSessionUpdate");
    // 2 and 3 are the level and session type the fake returned for role 40 of type 5.
    EXPECT_EQ(object->infoKind, 2);
    EXPECT_EQ(object->infoState, 3);
    EXPECT_EQ(std::wstring(object->typeCode->c_str()), L"type-a");

    journal.clear();
    // Role 41 is unknown to the fake. The lookup comes before posting and deleting, so its failure
    // leaves the journal empty and only a log line behind.
    handler.OnRecentSessionUpdate(41, 5, RecentSessionOption::RemoveContact);
    EXPECT_EQ(journal, Journal{});
    EXPECT_EQ(log.count(L"NotifyHandler::OnRecentSessionUpdate unknown id and type, roleId=41, roleType=5"),
              1);
}

TEST_F(NotifySessions, ClearingEveryBadgePostsThenMarksEveryNoticeRead) {
    handler.OnSessionClearAllBadge();
    EXPECT_EQ(journal, (Journal{L"event 24224", L"all read"}));
    ASSERT_EQ(posted.size(), 1u);
    // Clearing everything names no session, so both event parameters are 0.
    EXPECT_EQ(posted[0].wparam, 0);
    EXPECT_EQ(posted[0].lparam, 0);
}

}  // namespace
