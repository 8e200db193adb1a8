// Business messages turned into notice records of a recording notice centre, the module's two
// special events, and the notice worker.
#include "svcbridge/biz_notice.h"

#include <atomic>
#include <fstream>
#include <future>
#include <gtest/gtest.h>

#include "bridge_log.h"
#include "bridge_test_sdk.h"
#include "event_recorder.h"
#include "interface/event_ids.h"
#include "interface/statebank_wrapper.h"
#include "recording_notice_center.h"
#include "svcbridge/biz_notice_worker.h"
#include "svcbridge/bridge_state.h"
#include "temp_folder.h"

namespace {

using parlo::types::MessageBiz;
using parlo::types::MessageItem;
using parlo::types::MessageType;
using parlo::types::SessionType;
using qel::pub::ChatMessageImpl;

// Copies the text, so comparisons are by content and the result stays valid after the record is
// gone. The field must not be null.
std::wstring text(qel::kx::istr* field) {
    return field->c_str();
}

// The json goes into the body unchecked, so malformed text can be sent through the same path as a
// proper notice.
std::shared_ptr<MessageItem> bizItem(const std::wstring& id, const std::wstring& json) {
    auto item = std::make_shared<MessageItem>(id, 9001, static_cast<SessionType>(3), 9001, 3,
                                              MessageType::MSG_TYPE_BIZ);
    auto content = std::make_shared<MessageBiz>();
    content->body = json;
    item->content = content;
    // An event notice takes this value unchanged as its msgStamp, while its sendTime comes from
    // the JSON and is scaled.
    item->msgTime = 1700000000123456;
    return item;
}

// The source decides whether the notice counts as read and whether unread is used at all: only a
// session-list entry passes the count on to the centre.
std::shared_ptr<ChatMessageImpl> live(std::shared_ptr<MessageItem> item, int32_t source, int32_t unread = 0) {
    auto message = std::make_shared<ChatMessageImpl>();
    message->message = std::move(item);
    message->source = source;
    message->unreadCount = unread;
    return message;
}

// The program folder's Version.ini as the host hands it out.
class VersionHost : public fake_host {
public:
    explicit VersionHost(const std::string& sid) : folder_path_(folder_.path().string() + "/") {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything can ask for the path.
        std::ofstream(folder_.path() / "Version.ini") << "[VersionInfo]\nsid=" << sid << "\nver=1.0.0.1\n";
        wide_path_ = widen(folder_path_);
    }
    // Gives the same folder for each id. The pointer belongs to the host and is valid as long as
    // the host lives.
    const wchar_t* get_path(int32_t) override { return wide_path_.c_str(); }

private:
    // Has to stay the first member: members are built in declaration order, and folder_path_ is
    // built from this folder's path.
    TempFolder folder_;
    std::string folder_path_;
    std::wstring wide_path_;
};

class BizNotices : public ::testing::Test {
protected:
    void SetUp() override {
        *statebank.notice_center.out() = &centre;
        // The global state keeps a plain pointer to a member of this fixture, which is why
        // TearDown has to clear it.
        qel::pub::bridgeState().globalData = &statebank;
    }
    // Runs before the members are destroyed, so the global state does not point at a dead
    // statebank between tests.
    void TearDown() override { qel::pub::bridgeState().globalData = nullptr; }

    svcbridge_test::BridgeLog log;
    svcbridge_test::RecordingNoticeCenter centre;
    qel::kx::statebank_wrapper statebank;
};

// The text values differ from each other, so one that lands in the wrong field is noticed. Both
// "linkUrl" and a "pcLinkUrl" are present to show which of them is taken.
const wchar_t* const kFullBusinessNotice =
    LR"({"msgType":1,"noticeType":1,"sendTime":1700000000,"bizTypeCode":"T1","templateCode":"tpl",
        "businessId":"b-1","subject":"主题","summary":"sum","content":"body","enterName":"E",
        "imageUrl":"img","linkUrl":"http://link","pointLink":"pt","enterId":12,"attachNum":2,
        "feedbackFlag":1,"form":[{"k":"v"}],"multiContent":[1,2],"rich":[],
        "detailLink":[{"pcLinkUrl":"http://pc"}],"version":"3"})";

TEST_F(BizNotices, LiveBusinessNoticeFillsEveryFieldAndASessionListEntrySetsTheUnreadCount) {
    qel::pub::RunBizNotice(live(bizItem(L"m-1", kFullBusinessNotice), qel::pub::kSessionListEntry, 5));

    ASSERT_EQ(centre.bizNotices().size(), 1u);
    qel::data::IBizNoticeInfo* record = centre.bizNotices()[0];
    EXPECT_EQ(text(record->msgId), L"m-1");
    EXPECT_EQ(record->msgType, 1);
    EXPECT_EQ(record->noticeType, 1);
    EXPECT_EQ(record->recvMode, 3);
    // Read, because the message came from the session list and was not pushed live.
    EXPECT_EQ(record->isRead, 1);
    EXPECT_EQ(record->enterId, 12);
    EXPECT_EQ(record->attachNum, 2);
    EXPECT_EQ(record->feedbackFlag, 1);
    // The JSON holds seconds and the record microseconds: 1700000000 becomes 1700000000000000.
    EXPECT_EQ(record->sendTime, 1700000000LL * 1000000);
    EXPECT_TRUE(record->loadedFlag);
    EXPECT_EQ(text(record->bizTypeCode), L"T1");
    EXPECT_EQ(text(record->templateCode), L"tpl");
    EXPECT_EQ(text(record->businessId), L"b-1");
    EXPECT_EQ(text(record->subject), L"主题");
    EXPECT_EQ(text(record->summary), L"sum");
    EXPECT_EQ(text(record->content), L"body");
    EXPECT_EQ(text(record->enterName), L"E");
    EXPECT_EQ(text(record->imageUrl), L"img");
    EXPECT_EQ(text(record->pointLink), L"pt");
    // Arrays are kept as JSON text, written back without spaces; "[]" stays "[]" and does not turn
    // into an empty string.
    EXPECT_EQ(text(record->form), LR"([{"k":"v"}])");
    EXPECT_EQ(text(record->multiContent), L"[1,2]");
    EXPECT_EQ(text(record->rich), L"[]");
    EXPECT_EQ(text(record->detailLink), LR"([{"pcLinkUrl":"http://pc"}])");
    // The PC link wins over "linkUrl".
    EXPECT_EQ(text(record->linkUrl), L"http://pc");
    EXPECT_EQ(text(record->version), L"3");
    // The record goes in first, then the count is set for the notice's bizTypeCode with the
    // message's unread value, 5.
    EXPECT_EQ(centre.calls(), (std::vector<std::wstring>{L"InsertBizNotice", L"SetUnreadMsgCount T1 5"}));
    // The content itself never reaches the log.
    EXPECT_EQ(log.count(L"主题"), 0);
    EXPECT_EQ(log.count(L"content length="), 1);
}

TEST_F(BizNotices, OnlyMessagesPushedLiveStayUnreadAndOnlySessionListEntriesSetCounts) {
    // Sources 0 and 1 leave the notice unread, 2 and 3 mark it read. Only 3 makes a second call,
    // the unread count after the insert.
    const struct {
        int32_t source;
        int32_t isRead;
        size_t calls;
    } cases[] = {{0, 0, 1}, {1, 0, 1}, {2, 1, 1}, {3, 1, 2}};
    for (const auto& c : cases) {
        // A centre for each round, so calls() holds that round's calls alone. The table is pointed
        // back at the fixture's centre at the end of the round, before this one is destroyed.
        svcbridge_test::RecordingNoticeCenter own;
        *statebank.notice_center.out() = &own;
        // Each round carries an unread value of 4, so a count set for the wrong source would show
        // up as an extra call.
        qel::pub::RunBizNotice(live(bizItem(L"m", LR"({"bizTypeCode":"T"})"), c.source, 4));
        ASSERT_EQ(own.bizNotices().size(), 1u) << c.source;
        EXPECT_EQ(own.bizNotices()[0]->isRead, c.isRead) << c.source;
        EXPECT_EQ(own.calls().size(), c.calls) << c.source;
        *statebank.notice_center.out() = &centre;
    }
}

TEST_F(BizNotices, LiveEventNoticeTakesItsDataAndAnUnknownCodeInsertsNothing) {
    // "noticeType" 0 selects the event path. The JSON has no "msgType" and no "groupNumber", to
    // show what is used in their place.
    qel::pub::RunBizNotice(live(bizItem(L"e-1",
                                        LR"({"noticeType":0,"eventCode":"apply-group","sendTime":5,
        "bizTypeCode":"group","businessId":"b","summary":"s","content":"c","version":"2","messageSource":"web",
        "data":{"userNumber":77,"enterId":88,"deptId":"d-1","extra":[true]}})"),
                                qel::pub::kSessionListEntry, 2));
    ASSERT_EQ(centre.eventNotices().size(), 1u);
    qel::data::IEventNoticeInfo* record = centre.eventNotices()[0];
    // The message holds no status, so this is the value the live path gives by itself; on a page
    // the status is read from the extend data.
    EXPECT_EQ(record->status, 102);
    // The reverse of a live business notice, whose loadedFlag is true.
    EXPECT_FALSE(record->loadedFlag);
    EXPECT_TRUE(record->notifyFlag);
    EXPECT_EQ(record->recvMode, 3);
    EXPECT_EQ(text(record->msgId), L"e-1");
    // The value used when the JSON has no "msgType".
    EXPECT_EQ(record->msgType, 1);
    EXPECT_EQ(record->noticeType, 0);
    // Seconds to microseconds again: 5 * 1000000.
    EXPECT_EQ(record->sendTime, 5000000);
    EXPECT_EQ(text(record->eventCode), L"apply-group");
    EXPECT_EQ(text(record->messageSource), L"web");
    EXPECT_EQ(record->msgStamp, 1700000000123456);
    EXPECT_EQ(record->isRead, 1);
    EXPECT_EQ(record->userNumber, 77);
    EXPECT_EQ(record->groupNumber, 88);  // no "groupNumber": the enterprise stands in
    EXPECT_EQ(text(record->depId), L"d-1");
    // The whole "data" object is kept as text, so members without a field of their own, such as
    // "extra", are not lost.
    EXPECT_EQ(text(record->data), LR"({"userNumber":77,"enterId":88,"deptId":"d-1","extra":[true]})");
    EXPECT_EQ(centre.calls(),
              (std::vector<std::wstring>{L"InsertEventNotice", L"SetUnreadMsgCount group 2"}));

    // An unknown code leaves the live path without a record: it writes two lines and inserts
    // nothing. On a page such a message still takes a place in the list.
    qel::pub::RunBizNotice(live(bizItem(L"e-2", LR"({"noticeType":0,"eventCode":"x-unknown"})"), 0));
    EXPECT_EQ(log.count(L"524 dll_object::doBizNotice eventCode = x-unknown!"), 1);
    EXPECT_EQ(log.count(L"271 dll_object::doBizNotice eventNotice is null!"), 1);
    EXPECT_EQ(centre.eventNotices().size(), 1u);
}

TEST_F(BizNotices, LiveSkipsWhatAPageHandles) {
    // One is left out for its "msgType", the other for its "noticeType". The page below gets the
    // same two texts.
    const wchar_t* const skippedLive[] = {LR"({"msgType":2,"bizTypeCode":"T"})",
                                          LR"({"noticeType":7,"bizTypeCode":"T"})"};
    for (const wchar_t* json : skippedLive) qel::pub::RunBizNotice(live(bizItem(L"m", json), 0));
    EXPECT_TRUE(centre.calls().empty());

    qel::pub::BizMessageList page{bizItem(L"p-1", skippedLive[0]), bizItem(L"p-2", skippedLive[1])};
    // The flag says events, but the messages are business notices and the page goes out as such:
    // the flag decides only when the page is empty.
    qel::pub::RunBizNotices(page, 41, true, {});
    ASSERT_EQ(centre.pages().size(), 1u);
    EXPECT_FALSE(centre.pages()[0].events);
    EXPECT_EQ(centre.pages()[0].reqid, 41u);
    ASSERT_EQ(centre.pages()[0].records.size(), 2u);
    // The unchecked cast relies on the page's events flag being false; an event page holds another
    // record type.
    auto* first = static_cast<qel::data::IBizNoticeInfo*>(centre.pages()[0].records[0]);
    // A page marks its records 2 where the live path marks them 3.
    EXPECT_EQ(first->recvMode, 2);
    EXPECT_EQ(first->isRead, 1);
    EXPECT_FALSE(first->loadedFlag);
}

TEST_F(BizNotices, AnEventPageReadsEachStatusFromTheExtendDataAndGoesOutWithItsRequestId) {
    // Four messages, two records: "a" has a known code and "b" an unknown one, while "c" is left
    // out for its "msgType" 0 and "d" cannot be parsed. The flag passed below is false, yet the
    // page goes out as events.
    qel::pub::BizMessageList page{
        bizItem(L"a", LR"({"noticeType":0,"eventCode":"apply-friend","bizTypeCode":"friend"})"),
        bizItem(L"b", LR"({"noticeType":0,"eventCode":"x-unknown"})"),
        bizItem(L"c", LR"({"msgType":0,"noticeType":0,"eventCode":"apply-friend"})"),
        bizItem(L"d", L"not json"),
    };
    std::vector<std::wstring> asked;
    // Stands in for the extend-data lookup and notes each id, so the test also sees which messages
    // were looked up.
    qel::pub::RunBizNotices(page, 77, false, [&](const std::wstring& id) {
        asked.push_back(id);
        return id == L"a" ? std::string("\xEF\xBB\xBF{\"status\":4}") : std::string("{\"other\":1}");
    });
    // In page order and once each; "c" and "d" are dropped before the lookup.
    EXPECT_EQ(asked, (std::vector<std::wstring>{L"a", L"b"}));
    const auto pages = centre.pages();
    ASSERT_EQ(pages.size(), 1u);
    const auto& sent = pages[0];
    EXPECT_TRUE(sent.events);
    EXPECT_EQ(sent.reqid, 77u);
    ASSERT_EQ(sent.records.size(), 2u);
    auto* known = static_cast<qel::data::IEventNoticeInfo*>(sent.records[0]);
    auto* unknown = static_cast<qel::data::IEventNoticeInfo*>(sent.records[1]);
    EXPECT_EQ(known->status, 4);  // the extend data's status, past its byte-order mark
    EXPECT_EQ(text(known->bizTypeCode), L"friend");
    EXPECT_FALSE(known->notifyFlag);
    // The extend data of "b" is valid JSON without a "status", which leaves 0.
    EXPECT_EQ(unknown->status, 0);
    EXPECT_EQ(text(unknown->msgId), L"");  // an unknown code keeps the defaults
    // "not json" has 8 characters; the line gives the length and not the text.
    EXPECT_EQ(log.count(L"dll_object::doBizNotices parse failed, content length=8!"), 1);

    // An empty page still goes to the centre with its request id, so request 78 gets an answer.
    // With no message to tell the kind, the flag does.
    qel::pub::RunBizNotices({}, 78, true, {});
    ASSERT_EQ(centre.pages().size(), 2u);
    EXPECT_TRUE(centre.pages()[1].events);
    EXPECT_TRUE(centre.pages()[1].records.empty());
}

TEST_F(BizNotices, ABusinessTypeMovesToAnotherGroupWithItsEvent) {
    // Has to exist before the notice is handled, as it can only record what is posted during its
    // life.
    svcbridge_test::EventRecorder events;
    qel::pub::RunBizNotice(live(bizItem(L"g",
                                        LR"({"noticeType":0,"eventCode":"change_biz_type_group",
        "data":{"bizTypeCode":"T1","bizGroupCode":"G2"}})"),
                                0));
    // This code is an instruction, not a notice to keep: the group is changed and no event record
    // is inserted.
    EXPECT_EQ(centre.calls(), (std::vector<std::wstring>{L"UpdateGroupCodeOfType T1 G2"}));
    const auto posted = events.withId(qel::kx::events::EVT_CHANGE_BIZ_TYPE_GROUP);
    ASSERT_EQ(posted.size(), 1u);
    // As numbers and as objects the event carries the same two texts: the type code first, then
    // the group code.
    EXPECT_EQ(reinterpret_cast<qel::kx::interface_base*>(posted[0].wparam), posted[0].obj1);
    EXPECT_EQ(reinterpret_cast<qel::kx::interface_base*>(posted[0].lparam), posted[0].obj2);
    EXPECT_STREQ(static_cast<qel::kx::istr*>(posted[0].obj1)->c_str(), L"T1");
    EXPECT_STREQ(static_cast<qel::kx::istr*>(posted[0].obj2)->c_str(), L"G2");

    qel::pub::RunBizNotice(
        live(bizItem(L"g2", LR"({"noticeType":0,"eventCode":"change_biz_type_group"})"), 0));
    EXPECT_EQ(log.count(L"dll_object::doBizNotice strEventCode=change_biz_type_group, not found data!"), 1);
    // The group code is a number here. One member of the wrong kind refuses the whole change, so
    // the valid type code alone has no effect.
    qel::pub::RunBizNotice(live(bizItem(L"g3",
                                        LR"({"noticeType":0,"eventCode":"change_biz_type_group",
        "data":{"bizTypeCode":"T1","bizGroupCode":5}})"),
                                0));
    EXPECT_EQ(log.count(L"dll_object::OnChangeBizTypeGroup valueData unvalid!"), 1);
    // Still the one call and the one event of the first message.
    EXPECT_EQ(centre.calls().size(), 1u);
    EXPECT_EQ(events.events().size(), 1u);
}

TEST_F(BizNotices, AVersionNoticeThatIsNotForThisClientOnlyWritesItsLine) {
    VersionHost host("FERLO_TELVORANE");
    // The recorder is given the host so that the client's own sid can be read from the Version.ini
    // in its folder.
    svcbridge_test::EventRecorder events(&host);
    // The first and third entries are complete, so only the device type or the sid can stop them.
    // The second lacks "minimumVersion", and the last has no "data" at all.
    const struct {
        const wchar_t* data;
        const wchar_t* line;
    } cases[] = {
        {LR"({"sid":"DEFAULT","deviceType":2,"latestVersion":"2.0.0.0","minimumVersion":"1.0.0.0"})",
         L"dll_object::OnClientVersionUpdate no pc client version! nDevType=2!"},
        {LR"({"sid":"DEFAULT","deviceType":1,"latestVersion":"2.0.0.0"})",
         L"dll_object::OnClientVersionUpdate valueData unvalid!"},
        {LR"({"sid":"OTHER","deviceType":1,"latestVersion":"2.0.0.0","minimumVersion":"1.0.0.0"})",
         L"dll_object::OnClientVersionUpdate sSid=OTHER, sCurSid=FERLO_TELVORANE!"},
        {nullptr, L"dll_object::OnClientVersionUpdate valueData unvalid!"},
    };
    for (const auto& c : cases) {
        // The raw string leaves the object open and the last piece closes it. With a null data the
        // result is {"noticeType":0,"eventCode":"version-upgrade"}.
        const std::wstring json = std::wstring(LR"({"noticeType":0,"eventCode":"version-upgrade")") +
                                  (c.data ? std::wstring(L",\"data\":") + c.data : L"") + L"}";
        // Two of the cases write the same line, so the growth is checked and not the total.
        const int before = log.count(c.line);
        qel::pub::RunBizNotice(live(bizItem(L"v", json), 0));
        EXPECT_EQ(log.count(c.line), before + 1) << c.line;
    }
    EXPECT_EQ(log.count(L"msgSid="), 0);
    EXPECT_TRUE(events.events().empty());
    EXPECT_TRUE(centre.calls().empty());
}

TEST_F(BizNotices, MalformedMessagesEndWithTheirLineAndStoreNothing) {
    qel::pub::RunBizNotice(nullptr);
    EXPECT_EQ(log.count(L"pMsg is null!"), 1);
    // An item of another type with no content set, so there is no business body to read.
    auto plain =
        std::make_shared<MessageItem>(L"t", 1, SessionType::User, 1, 1, MessageType::MSG_TYPE_RICH_TEXT);
    qel::pub::RunBizNotice(live(plain, 0));
    EXPECT_EQ(
        log.count(
            L"268 dll_object::doBizNotice bizMessage is null! msgId=t, sessionId=1, sessionType=1, msgType=1"),
        1);
    qel::pub::RunBizNotices({plain}, 5, false, {});
    EXPECT_EQ(log.count(L"268 dll_object::doBizNotices msgType=1, bizMessage is null!"), 1);

    // "{" and the empty text fail to parse; the array, the number and the string are valid JSON
    // and give one record each.
    for (const wchar_t* json : {L"{", L"[1,2]", L"3", LR"("text")", L""}) {
        qel::pub::RunBizNotice(live(bizItem(L"x", json), 0));
    }
    // Nesting as deep as a packet allows: read without recursion, the reader's stack holds it.
    const std::wstring deep(1'000'000, L'[');
    // With its closing brackets the text is valid JSON; the opening ones alone are not.
    const std::wstring deepArray = deep + std::wstring(deep.size(), L']');
    qel::pub::RunBizNotice(live(bizItem(L"deep", deep), 0));
    // "{", the empty text and the unclosed brackets.
    EXPECT_EQ(log.count(L"dll_object::doBizNotice parse failed"), 3);
    // JSON that is no object reads as all defaults: an empty business notice.
    ASSERT_EQ(centre.bizNotices().size(), 3u);
    // The third record comes from the text "text"; its id is taken from the message, so it is set
    // even when the JSON gives nothing.
    EXPECT_EQ(text(centre.bizNotices()[2]->msgId), L"x");
    // The deep value sits in a member no field takes, and the code before it is still read.
    qel::pub::RunBizNotice(
        live(bizItem(L"deep data", LR"({"bizTypeCode":"D","nested":)" + deepArray + L"}"), 0));
    ASSERT_EQ(centre.bizNotices().size(), 4u);
    EXPECT_EQ(text(centre.bizNotices()[3]->bizTypeCode), L"D");
    // Written back as deep as it came, also without recursion: a form and an event's data.
    qel::pub::RunBizNotice(live(bizItem(L"deep form", LR"({"form":)" + deepArray + L"}"), 0));
    ASSERT_EQ(centre.bizNotices().size(), 5u);
    EXPECT_EQ(text(centre.bizNotices()[4]->form), deepArray);
    qel::pub::RunBizNotice(
        live(bizItem(L"deep event",
                     LR"({"noticeType":0,"eventCode":"apply-friend","data":{"x":)" + deepArray + L"}}"),
             0));
    ASSERT_EQ(centre.eventNotices().size(), 1u);
    // The data object is written back whole, so its own braces surround the deep array here,
    // unlike the form above.
    EXPECT_EQ(text(centre.eventNotices()[0]->data), LR"({"x":)" + deepArray + L"}");
    // Members of other kinds count as absent; "msgType" "0" is no number, so the notice is live.
    qel::pub::RunBizNotice(live(bizItem(L"k",
                                        LR"({"msgType":"0","noticeType":true,"sendTime":4611686018427387904,
        "bizTypeCode":7,"enterId":"12","form":{"a":1},"detailLink":["x"]})"),
                                0));
    ASSERT_EQ(centre.bizNotices().size(), 6u);
    qel::data::IBizNoticeInfo* record = centre.bizNotices()[5];
    // 4611686018427387904 is 2^62; times 1000000 it does not fit 64 bits, so the time stops at the
    // largest value instead of wrapping round.
    EXPECT_EQ(record->sendTime, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(text(record->bizTypeCode), L"");
    EXPECT_EQ(record->enterId, 0);
    // An object is not accepted for "form", which takes an array.
    EXPECT_EQ(text(record->form), L"");
    // An array is kept even when its elements are not objects and so hold no link.
    EXPECT_EQ(text(record->detailLink), LR"(["x"])");
    // The same limit on the negative side: -2^62 seconds end at the smallest value.
    EXPECT_EQ(qel::pub::NoticeTime(-(1LL << 62)), std::numeric_limits<int64_t>::min());
}

TEST_F(BizNotices, TheWorkerHandlesNoticesInArrivalOrder) {
    for (int i = 0; i < 20; ++i)
        qel::pub::doBizNotice(live(bizItem(L"w-" + std::to_wstring(i), LR"({"bizTypeCode":"T"})"), 0));
    // The notices run on the worker's thread, so the centre may be read only after the queue is
    // empty.
    svcbridge_test::drainNoticeWorker();
    ASSERT_EQ(centre.bizNotices().size(), 20u);
    // The index is both the place in the centre and the number in the id, so a swapped pair would
    // fail.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(text(centre.bizNotices()[i]->msgId), L"w-" + std::to_wstring(i));
}

// Uses a worker of its own, so stopping it does not touch the one behind doBizNotice.
TEST(BizNoticeWorker, StoppingWaitsForTheRunningNoticeAndDropsTheQueuedOnes) {
    svcbridge_test::BridgeLog log;
    qel::pub::BizNoticeWorker worker;
    std::promise<void> started;
    std::promise<void> release;
    std::atomic<int> ran{0};
    std::atomic<bool> finished{false};
    // Occupies the worker until release is set, which keeps the later posts in the queue. finished
    // is set last, so it tells whether the notice ran to its end.
    worker.Post([&] {
        started.set_value();
        release.get_future().wait();
        finished = true;
    });
    for (int i = 0; i < 3; ++i) worker.Post([&] { ++ran; });
    // Without this wait Stop could begin while the first notice was still queued; it would then be
    // dropped too and the counts below would be wrong.
    started.get_future().wait();

    // Whether the running notice had ended when Stop returned.
    auto stopping = std::async(std::launch::async, [&] {
        // Stop blocks until the running notice ends, and that one waits for release, which this
        // test sets later. Called on the test's own thread it would never return.
        worker.Stop();
        return finished.load();
    });
    // The sentinel that Stop has begun: a notice posted then is refused. Those posted before it
    // are queued and dropped with the three.
    const std::wstring refused = L"BizNoticeWorker::Post() stopped, notice dropped";
    int queuedBeforeTheStop = 0;
    // Each round posts one notice and looks whether the refusal line grew. If two posts still get
    // in before Stop begins, queuedBeforeTheStop is 2 and the line below has to say 5. The loop
    // ends with exactly one refusal.
    ASSERT_TRUE(svcbridge_test::eventually([&] {
        const int before = log.count(refused);
        worker.Post([&] { ++ran; });
        if (log.count(refused) > before) return true;
        ++queuedBeforeTheStop;
        return false;
    }));
    // Only now may the running notice end: Stop is known to have begun, so the worker cannot go on
    // to the queued notices.
    release.set_value();
    EXPECT_TRUE(stopping.get()) << "Stop returned before the running notice had ended";
    EXPECT_EQ(ran, 0) << "the queued ones never ran";
    EXPECT_EQ(log.count(L"BizNoticeWorker::Stop() dropped " + std::to_wstring(3 + queuedBeforeTheStop) +
                        L" queued notices"),
              1);

    worker.Post([&] { ++ran; });
    // One refusal ended the loop above, and this post adds the second.
    EXPECT_EQ(log.count(refused), 2);
    EXPECT_EQ(ran, 0);

    // Restarted (a new module object), it runs notices on a new thread.
    worker.Restart();
    // A new promise, as the first ones have been used and a promise can be set only once.
    std::promise<void> again;
    worker.Post([&] {
        ++ran;
        again.set_value();
    });
    // The limit turns a worker that did not start again into a failure instead of a hang. Once the
    // future is ready, the increment made before set_value() is visible here.
    ASSERT_EQ(again.get_future().wait_for(hang_guard::limit(std::chrono::seconds(10))), std::future_status::ready);
    EXPECT_EQ(ran, 1);
}

}  // namespace
