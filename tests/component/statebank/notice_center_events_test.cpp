// Event notices of the notification centre: versions and waiting, the merge of notices of one
// relation, rendering and removal.
#include <climits>

#include "interface/event_ids.h"
#include "notice_center_fixture.h"

namespace {

using qel::kx::events::EVT_EVENT_NOTICE_MSG;
using statebank::notice_center_mgr_impl;

struct version_case {
    const wchar_t* text;
    bool parses;
    int32_t group, type, templ;
};

// The accepted rows show that stray characters and doubled dashes before a number are skipped, so
// "-3--12-1" still reads as 3, 12, 1. With four numbers the last one becomes the template version:
// "1-2-3-4" gives 1, 2, 4. A value of 2147483647 is taken and one more is refused, as are texts
// with fewer than three numbers.
TEST(NoticeVersion, ReadsThreeNumbersAndRefusesTheRest) {
    const version_case cases[] = {
        {L"3-12-1", true, 3, 12, 1},
        {L"x3-12-1", true, 3, 12, 1},
        {L"-3--12-1", true, 3, 12, 1},
        {L"1-2-3-4", true, 1, 2, 4},
        {L"0-0-2147483647", true, 0, 0, INT32_MAX},
        {L"3-12", false, 0, 0, 0},
        {L"3-12-", false, 0, 0, 0},
        {L"", false, 0, 0, 0},
        {L"1-1-2147483648", false, 0, 0, 0},
        {L"123456789012-1-1", false, 0, 0, 0},
        {L"1-1-99999999999999999999999", false, 0, 0, 0},
    };
    for (const auto& each : cases) {
        // No accepted row expects a negative number, so an output the parser left unwritten shows
        // up as -5, even in the row that expects zeros.
        int32_t group = -5, type = -5, templ = -5;
        EXPECT_EQ(notice_center_mgr_impl::parseNoticeVersion(each.text, &group, &type, &templ), each.parses)
            << each.text;
        // The numbers of a refused row are fillers; what the parser leaves in the outputs after a
        // refusal is not pinned here.
        if (!each.parses) continue;
        EXPECT_EQ(group, each.group) << each.text;
        EXPECT_EQ(type, each.type) << each.text;
        EXPECT_EQ(templ, each.templ) << each.text;
    }
}

// The lookup is case-sensitive, and an unknown, empty or null code gives 0. Both
// "apply-friend-refuse" and the shorter "apply-friend-refus" must keep giving 8.
TEST(NoticeStatus, EventCodesMapToTheirStatusNumbers) {
    // A centre built on its own is enough here, because the mapping needs neither the host nor a
    // database.
    notice_center_mgr_impl center;
    const std::pair<const wchar_t*, int32_t> cases[] = {
        {L"apply-friend", 3},
        {L"apply-friend-refuse", 8},
        {L"apply-friend-refus", 8},
        {L"Apply-Friend", 0},
        {L"invite-group", 103},
        {L"quit-group", 115},
        {L"remove-group", 116},
        {L"dissolve-enter", 216},
        {L"apply-enter-refuse", 213},
        {L"", 0},
        {nullptr, 0},
    };
    for (const auto& [code, status] : cases)
        EXPECT_EQ(center.EventCodeToStatus(code), status) << (code ? code : L"null");
}

class NoticeEvents : public NoticeCenterTest {
protected:
    // The base SetUp has to come first because configure() inserts through the centre. The cached
    // versions are then all 1, so a notice with version "1-1-1" and a configured event code is
    // handled at once.
    void SetUp() override {
        NoticeCenterTest::SetUp();
        configure();
        // Requests made during the setup are dropped, so a test can compare the whole call list
        // with its own requests.
        notify_.forget();
    }
    // The merged ids the notice's own post carried; empty when it posted nothing.
    std::vector<std::wstring> merged_ids_posted_by(const wchar_t* msg_id) {
        for (const auto& event : events(EVT_EVENT_NOTICE_MSG)) {
            auto* notice = reinterpret_cast<qel::data::IEventNoticeInfo*>(event.wparam);
            if (std::wstring(notice->msgId->c_str()) == msg_id) return texts_of(event.second);
        }
        // An empty result already means a post without merged ids, so a missing post needs a
        // marker of its own.
        return {L"<no post>"};
    }
};

// configure() caches no template for "apply-enter", which is what makes this notice wait. The
// insert still returns true, so waiting does not count as a failure.
TEST_F(NoticeEvents, ANoticeWithAnUncachedTemplateWaitsForIt) {
    ASSERT_TRUE(center()->InsertEventNotice(event_notice({L"m1", L"apply-enter", 10})));
    // The request names the business type, not the event code: the templates of "friend" are asked
    // for together.
    EXPECT_EQ(notify_.calls(), std::vector<std::wstring>{L"GetEventTemplates:friend"});
    // A second arrival of the waiting msgId asks again and is dropped.
    ASSERT_TRUE(center()->InsertEventNotice(event_notice({L"m1", L"apply-enter", 10})));
    // A waiting notice is kept apart from the cache, so lookups miss it and nothing is posted yet.
    EXPECT_FALSE(has_event(L"m1"));
    EXPECT_TRUE(events(EVT_EVENT_NOTICE_MSG).empty());

    add_event_template(L"apply-enter", L"friend", 1);
    // The template's insert re-checks the waiting notices before it returns, so no polling is
    // needed here.
    EXPECT_TRUE(has_event(L"m1"));
    // Two arrivals give one post, which shows that the second was not queued beside the first.
    ASSERT_EQ(events(EVT_EVENT_NOTICE_MSG).size(), 1U);
    // The re-check never asks the bridge itself.
    EXPECT_EQ(notify_.calls().size(), 2U);
}

TEST_F(NoticeEvents, NewerConfigurationVersionsAreAskedBeforeTheNoticeIsHandled) {
    // "2-3-1" is compared part by part with the cached 1, 1 and 1: group 2 and type 3 are newer
    // and are asked for, while template 1 is current and is not.
    ASSERT_TRUE(center()->InsertEventNotice(
        event_notice({L"m1", L"apply-friend", 10, 1, 0, L"", L"friend", L"2-3-1"})));
    ASSERT_TRUE(
        center()->InsertEventNotice(event_notice({L"m2", L"apply-friend", 10, 2, 0, L"", L"new", L"1-1-1"})));
    // Templates are cached by event code; an uncached type's group is not known yet.
    EXPECT_EQ(notify_.calls(), (std::vector<std::wstring>{L"GetBizType:friend", L"GetBizGroup:g",
                                                          L"GetBizType:new", L"GetBizGroups"}));
    // The type is now at 3, but the group is still at 1 and the notice needs 2, so it goes on
    // waiting until both have caught up.
    add_type(L"friend", L"g", 3, 7, 1);
    EXPECT_FALSE(has_event(L"m1"));
    add_group(L"g", 2);
    EXPECT_TRUE(has_event(L"m1"));
}

// The fixture's renderer refuses data that does not begin with "{". The notice is cached all the
// same, with its content untouched, but it is neither posted nor shown for its type.
TEST_F(NoticeEvents, AnUnparsableDataTextLeavesTheNoticeAsReceived) {
    ASSERT_TRUE(center()->InsertEventNotice(
        event_notice({L"m1", L"apply-friend", 10, 1, 0, L"", L"friend", L"1-1-1", L"not json"})));
    qel::data::IEventNoticeInfo* stored = nullptr;
    ASSERT_TRUE(center()->GetEventNotice(L"friend", L"m1", &stored));
    EXPECT_EQ(std::wstring(stored->content->c_str()), L"as received");
    stored->release();
    EXPECT_TRUE(events(EVT_EVENT_NOTICE_MSG).empty());
    EXPECT_EQ(show(L"friend"), nullptr);
    EXPECT_EQ(host_.log.count(L"ReplaceEventTemplate failed, content=11, contentFormat=apply-friend!"), 1);

    // The same path with data that renders: the template's format is its event code, so "{}"
    // becomes "apply-friend-accept|{}". User 2 keeps this notice from merging with m1.
    ASSERT_TRUE(center()->InsertEventNotice(event_notice({L"m2", L"apply-friend-accept", 20, 2})));
    ASSERT_TRUE(center()->GetEventNotice(L"friend", L"m2", &stored));
    EXPECT_EQ(std::wstring(stored->content->c_str()), L"apply-friend-accept|{}");
    stored->release();
}

// One pair of notices, inserted as cached and then incoming. For incoming_post_ids, an empty list
// means a post without merged ids, and "<no post>" means that the incoming notice was not posted.
struct merge_case {
    const char* name;
    NoticeCenterTest::event_fields cached;
    NoticeCenterTest::event_fields incoming;
    bool cached_stays;
    bool incoming_kept;
    std::vector<std::wstring> incoming_post_ids;
};

// A request replaces a cached request only when strictly newer, while an answer replaces a request
// of equal time too. A request older than a cached answer is dropped, and a newer one stays beside
// it. Two answers merge only through an equal, non-empty business id.
TEST_F(NoticeEvents, MergeKeepsOneNoticePerRelation) {
    const merge_case cases[] = {
        {"newer request replaces the older",
         {L"a", L"apply-friend", 10},
         {L"b", L"apply-friend", 20},
         false,
         true,
         {L"a"}},
        {"equal request times drop the incoming",
         {L"a", L"apply-friend", 10},
         {L"b", L"apply-friend", 10},
         true,
         false,
         {L"<no post>"}},
        {"an answer as new replaces the request",
         {L"a", L"apply-friend", 10},
         {L"b", L"apply-friend-accept", 10},
         false,
         true,
         {L"a"}},
        {"an older answer stays beside the request",
         {L"a", L"apply-friend", 20},
         {L"b", L"apply-friend-accept", 10},
         true,
         true,
         {}},
        {"a request newer than an answer stays beside it",
         {L"a", L"apply-friend-accept", 10},
         {L"b", L"apply-friend", 20},
         true,
         true,
         {}},
        {"a request older than an answer is dropped",
         {L"a", L"apply-friend-accept", 20},
         {L"b", L"apply-friend", 10},
         true,
         false,
         {L"<no post>"}},
        {"equal business ids merge",
         {L"a", L"apply-friend-accept", 10, 1, 0, L"x"},
         {L"b", L"apply-friend-accept", 20, 1, 0, L"x"},
         false,
         true,
         {L"a"}},
        {"an older repeat of a business id is dropped",
         {L"a", L"apply-friend-accept", 20, 1, 0, L"x"},
         {L"b", L"apply-friend-accept", 10, 1, 0, L"x"},
         true,
         false,
         {L"<no post>"}},
        {"empty business ids never merge",
         {L"a", L"apply-friend-accept", 10},
         {L"b", L"apply-friend-accept", 20},
         true,
         true,
         {}},
        {"(1, 2) and (2, 1) share a key but stay apart",
         {L"a", L"apply-group", 10, 1, 2},
         {L"b", L"apply-group", 20, 2, 1},
         true,
         true,
         {}},
    };
    int round = 0;
    for (const auto& each : cases) {
        // Each case on users of its own, so the cases do not merge with each other.
        auto cached = each.cached;
        auto incoming = each.incoming;
        const std::wstring suffix = std::to_wstring(++round);
        // The fields hold bare pointers, so these strings must outlive both inserts and the checks
        // below.
        const std::wstring cached_id = cached.msg_id + suffix;
        const std::wstring incoming_id = incoming.msg_id + suffix;
        cached.msg_id = cached_id.c_str();
        incoming.msg_id = incoming_id.c_str();
        // Both users move by the same amount, which keeps the last row meaningful: in round 10,
        // (1, 2) and (2, 1) become (1001, 2) and (1002, 1), whose sums are still equal.
        cached.user += round * 100;
        incoming.user += round * 100;
        ASSERT_TRUE(center()->InsertEventNotice(event_notice(cached))) << each.name;
        // The insert returns true for a dropped notice as well, so only the checks below tell the
        // outcomes apart.
        ASSERT_TRUE(center()->InsertEventNotice(event_notice(incoming))) << each.name;
        EXPECT_EQ(has_event(cached.msg_id), each.cached_stays) << each.name;
        EXPECT_EQ(has_event(incoming.msg_id), each.incoming_kept) << each.name;
        std::vector<std::wstring> expected = each.incoming_post_ids;
        // The table names ids without the round number; the marker is not an id and must stay as
        // it is.
        for (auto& id : expected)
            if (id != L"<no post>") id += suffix;
        EXPECT_EQ(merged_ids_posted_by(incoming.msg_id), expected) << each.name;
    }
    qel::data::IEventNoticeInfo* merged = nullptr;
    // "b7" is the survivor of the seventh row, where equal business ids merge. The test never sets
    // isRead, so the 1 comes from the centre.
    ASSERT_TRUE(center()->GetEventNotice(L"friend", L"b7", &merged));
    EXPECT_EQ(merged->isRead, 1);
    merged->release();
}

TEST_F(NoticeEvents, ReplacedIdsTravelOnWithTheNextReplacement) {
    ASSERT_TRUE(center()->InsertEventNotice(event_notice({L"a", L"apply-friend", 10})));
    // The pointer is kept just to change the flag before the insert, which takes over the
    // reference.
    auto* second = event_notice({L"b", L"apply-friend", 20});
    second->notifyFlag = false;  // handled without a post: its merged ids wait
    ASSERT_TRUE(center()->InsertEventNotice(second));
    // The answer at 30 replaces b, which had itself replaced a without telling anyone. The post of
    // c therefore has to name both, the earliest replaced first.
    ASSERT_TRUE(center()->InsertEventNotice(event_notice({L"c", L"apply-friend-accept", 30})));
    EXPECT_EQ(merged_ids_posted_by(L"c"), (std::vector<std::wstring>{L"a", L"b"}));
}

// User 0 and group 0 give the key zero, which must be treated as an ordinary key when the notice
// is taken out of the merge index.
TEST_F(NoticeEvents, ANoticeOfKeyZeroRemovedByDelEventNoLongerMerges) {
    ASSERT_TRUE(center()->InsertEventNotice(event_notice({L"a", L"apply-friend", 20, 0, 0})));
    EXPECT_TRUE(center()->DelEvent(L"friend", L"a"));
    EXPECT_FALSE(has_event(L"a"));
    // Older than the removed request: a repeat of it only while it stayed in the merge index.
    ASSERT_TRUE(center()->InsertEventNotice(event_notice({L"b", L"apply-friend", 10, 0, 0})));
    EXPECT_TRUE(has_event(L"b"));
}

TEST_F(NoticeEvents, DelEventWithoutTheBridgeRemovesNothing) {
    ASSERT_TRUE(center()->InsertEventNotice(event_notice({L"a", L"apply-friend", 20})));
    // From here the host finds no bridge interface. DelEvent gives up before touching the cache,
    // so the notice can still be found.
    bridge_up_ = false;
    EXPECT_FALSE(center()->DelEvent(L"friend", L"a"));
    EXPECT_TRUE(has_event(L"a"));
    EXPECT_EQ(host_.log.count(L"notice_center_mgr_impl::delEvent query_interface_ex by IImIm failed."), 1);
}

TEST_F(NoticeEvents, GetEventNoticeHandsOutTheCachedRecordOrANewEmptyOne) {
    ASSERT_TRUE(center()->InsertEventNotice(event_notice({L"a", L"apply-friend", 20})));
    qel::data::IEventNoticeInfo* first = nullptr;
    qel::data::IEventNoticeInfo* second = nullptr;
    ASSERT_TRUE(center()->GetEventNotice(L"friend", L"a", &first));
    ASSERT_TRUE(center()->GetEventNotice(L"friend", L"a", &second));
    // Both calls return the same object, each with a reference that the caller has to release.
    EXPECT_EQ(first, second);
    first->release();
    second->release();
    qel::data::IEventNoticeInfo* missing = nullptr;
    // A miss returns false yet still fills the pointer, so the caller must release the empty
    // record too.
    EXPECT_FALSE(center()->GetEventNotice(L"friend", L"zzz", &missing));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(std::wstring(missing->msgId->c_str()), L"");
    missing->release();
}

}  // namespace
