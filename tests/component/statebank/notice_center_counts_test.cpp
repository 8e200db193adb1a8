// Unread counts and type shows of the notification centre.
#include "interface/event_ids.h"
#include "notice_center_fixture.h"

namespace {

using qel::kx::events::WM_GLB_BIZ_LAST_CONTENT;
using qel::kx::events::WM_GLB_EVENT_LAST_CONTENT;

// Every test starts with the standard configuration loaded, so "biz" and "friend" exist as types
// but have no type show until a notice arrives.
class NoticeCounts : public NoticeCenterTest {
protected:
    void SetUp() override {
        NoticeCenterTest::SetUp();
        configure();
    }
    // The string pointer travels as an integer, so it must be cast back to its exact type first.
    // The conversion to the base then allows the comparison with the object recorded in the event.
    static std::wstring code_posted(const posted_event& event) {
        auto* code = reinterpret_cast<qel::kx::istr*>(event.wparam);
        EXPECT_EQ(static_cast<qel::kx::interface_base*>(code), event.first);
        return code->c_str();
    }
    // The expected rows below follow this column order: code, content, unread count, isAuth, send
    // time.
    static constexpr const char* kLatest =
        "select typeCode, latestContent, unreadCount, isAuth, sendTime from TypeLatestMsg order by typeCode";
};

// Without a type show a count is kept aside and no event is posted. The second value replaces the
// first, and the received notice adds one: 5 + 1 = 6, not 4 + 5 + 1.
TEST_F(NoticeCounts, ACountSetBeforeTheTypeShowCarriesIntoIt) {
    center()->SetUnreadMsgCount(L"biz", 4);
    center()->SetUnreadMsgCount(L"biz", 5);  // only the last count waits
    EXPECT_TRUE(events(WM_GLB_BIZ_LAST_CONTENT).empty());

    ASSERT_TRUE(center()->InsertBizNotice(biz_notice(L"m1", 20, L"subject")));
    EXPECT_EQ(show(L"biz")->unreadCount, 6);
    const auto posted = events(WM_GLB_BIZ_LAST_CONTENT);
    ASSERT_EQ(posted.size(), 1U);
    EXPECT_EQ(code_posted(posted[0]), L"biz");
    EXPECT_EQ(posted[0].lparam, 0);
    EXPECT_TRUE(biz_rows_become(kLatest, 5, "biz|subject|6|0|20\n"));
    // Content is private: the line names its length only.
    EXPECT_EQ(host_.log.count(L"dispatch WM_GLB_BIZ_LAST_CONTENT, typeCode=biz, content=7, count=6"), 1);
}

// The newest notice by time determines the content, not the last one inserted. The count goes 1
// with m1, 2 with m2 and stays at 2 with m3, while the single event comes from m1.
TEST_F(NoticeCounts, AnOlderNoticeOnlyRaisesTheCount) {
    ASSERT_TRUE(center()->InsertBizNotice(biz_notice(L"m1", 20, L"new")));
    ASSERT_TRUE(center()->InsertBizNotice(biz_notice(L"m2", 10, L"old")));
    ASSERT_TRUE(
        center()->InsertBizNotice(biz_notice(L"m3", 5, L"mine", L"biz", 1)));  // not received: no count
    auto* summary = show(L"biz");
    EXPECT_EQ(summary->unreadCount, 2);
    EXPECT_EQ(std::wstring(summary->latestContent->c_str()), L"new");
    EXPECT_EQ(events(WM_GLB_BIZ_LAST_CONTENT).size(), 1U);
    // A later write of another type has run once its row is there; the older notice wrote none.
    ASSERT_TRUE(center()->InsertEventNotice(event_notice({L"e1", L"apply-friend", 30})));
    // The stored row for "biz" still has the count 1 although the show in memory has 2, because
    // the older notice raised the count without a write.
    EXPECT_TRUE(biz_rows_become(kLatest, 5, "biz|new|1|0|20\nfriend|apply-friend|{}|1|1|30\n"));
}

// The state follows the type of the latest event notice: 0 after the friend request, 1 after the
// group invitation.
TEST_F(NoticeCounts, EventTypesPostTheirOwnEventAndSetTheState) {
    ASSERT_TRUE(center()->InsertEventNotice(event_notice({L"e1", L"apply-friend", 30})));
    const auto posted = events(WM_GLB_EVENT_LAST_CONTENT);
    ASSERT_EQ(posted.size(), 1U);
    EXPECT_EQ(code_posted(posted[0]), L"friend");
    EXPECT_EQ(center()->GetState(), 0);

    add_type(L"group", L"", 1);
    // The template ties the event code to its type, so it is added before the notice that uses it.
    add_event_template(L"invite-group", L"group", 1);
    ASSERT_TRUE(center()->InsertEventNotice(event_notice({L"e2", L"invite-group", 40, 5, 6, L"", L"group"})));
    EXPECT_EQ(center()->GetState(), 1);
    ASSERT_TRUE(center()->InsertBizNotice(biz_notice(L"m1", 20, L"s", L"friend")));
    EXPECT_EQ(center()->GetState(), 1);  // business notices leave it

    // With a type show present, setting a count posts an event immediately. It is the third after
    // e1 and e2; the business notice for "friend" did not post this kind.
    center()->SetUnreadMsgCount(L"group", 9);
    const auto counted = events(WM_GLB_EVENT_LAST_CONTENT);
    ASSERT_EQ(counted.size(), 3U);
    EXPECT_EQ(code_posted(counted[2]), L"group");
    EXPECT_EQ(center()->GetUnreadCountByType(L"group"), 9);
}

// Both types share role 30 with role type 2, and each receives two unread notices. A call by role
// reaches just the first in code order, so a1 drops to 0, a2 keeps 2 and the group total is 0 + 2.
TEST_F(NoticeCounts, SetTypeReadClearsTheFirstTypeOfARole) {
    add_type(L"a1", L"g", 1, 30, 2);
    add_type(L"a2", L"g", 1, 30, 2);
    for (const wchar_t* type : {L"a1", L"a2"}) {
        ASSERT_TRUE(
            center()->InsertBizNotice(biz_notice((std::wstring(L"m-") + type).c_str(), 10, L"s", type)));
        ASSERT_TRUE(
            center()->InsertBizNotice(biz_notice((std::wstring(L"n-") + type).c_str(), 20, L"s", type)));
    }
    center()->SetTypeRead(30, 2);
    EXPECT_EQ(center()->GetUnreadCountByType(L"a1"), 0);
    EXPECT_EQ(center()->GetUnreadCountByType(L"a2"), 2);
    EXPECT_EQ(center()->GetUnreadCountByGroup(L"g"), 2);
    EXPECT_TRUE(biz_rows_become("select typeCode, unreadCount from TypeLatestMsg order by typeCode", 2,
                                "a1|0\na2|2\n"));

    // Removes the type show of a1 from memory and its summary row from the database, and again
    // leaves a2 untouched.
    center()->DeleteTypeNotices(30, 2);
    EXPECT_FALSE(center()->IsShowType_2(L"a1"));
    EXPECT_TRUE(biz_rows_become("select typeCode from TypeLatestMsg order by typeCode", 1, "a2\n"));
    qel::data::IBizNoticeInfo* kept = nullptr;
    EXPECT_TRUE(center()->GetBizNotice(L"a1", L"m-a1", &kept));  // the notices stay
    kept->release();
}

TEST_F(NoticeCounts, GroupTotalsAndTheNewestTypeShowOfAGroup) {
    add_group(L"g2", 1);
    add_type(L"t1", L"g2", 1);
    add_type(L"t2", L"g2", 1);
    ASSERT_TRUE(center()->InsertBizNotice(biz_notice(L"m1", 10, L"one", L"t1")));
    ASSERT_TRUE(center()->InsertBizNotice(biz_notice(L"m2", 10, L"two", L"t2")));
    // Setting a count replaces the 1 left by the notice instead of adding to it, so the group
    // total is 3 + 2 = 5.
    center()->SetUnreadMsgCount(L"t1", 3);
    center()->SetUnreadMsgCount(L"t2", 2);
    int32_t total = -1;
    qel::glb::itype_show_info* newest = nullptr;
    ASSERT_TRUE(center()->GetTypeOfGroup(L"g2", &total, &newest));
    EXPECT_EQ(total, 5);
    EXPECT_EQ(std::wstring(newest->typeCode->c_str()), L"t2");  // equal times: the last in code order
    newest->release();

    // The business id and the read mark are filled in before the insert, so the centre sees them
    // when it takes the notice in. Both notices share the id, but m4 is already read, which leaves
    // a count of 1.
    auto* same_business = biz_notice(L"m3", 11, L"s", L"t1");
    same_business->businessId->assign(L"order-1");
    ASSERT_TRUE(center()->InsertBizNotice(same_business));
    auto* read = biz_notice(L"m4", 12, L"s", L"t1");
    read->businessId->assign(L"order-1");
    read->isRead = 1;
    ASSERT_TRUE(center()->InsertBizNotice(read));
    EXPECT_EQ(center()->GetUnreadCountByTypeAndBusiId(L"t1", L"order-1"), 1);
    // An unknown type counts as zero and is not an error.
    EXPECT_EQ(center()->GetUnreadCountByTypeAndBusiId(L"none", L"order-1"), 0);

    center()->SetAllRead();
    EXPECT_EQ(center()->GetUnreadCountByGroup(L"g2"), 0);
    // The sum runs over all types, so one count left in the database would show.
    EXPECT_TRUE(biz_rows_become("select sum(unreadCount) from TypeLatestMsg", 1, "0\n"));
}

// The result tells whether the role has something to show, not whether it is known. The code and
// level are filled in for a known role even when the call returns false, with level 1 for a group
// and 2 for a type without one.
TEST_F(NoticeCounts, RolesNameTheirGroupOrType) {
    add_group(L"rg", 1, 50, 3);
    add_type(L"rt", L"rg", 1);
    add_type(L"single", L"", 1, 60, 3);
    qel::kx::istr* code = nullptr;
    int32_t level = 0;
    int32_t session = 0;
    EXPECT_FALSE(center()->RoleInfoToSessionInfo(50, 3, &code, &level, &session));
    EXPECT_EQ(std::wstring(code->c_str()), L"rg");
    EXPECT_EQ(level, 1);
    code->release();

    // A notice for "rt" gives its group "rg" something to show, which turns the result for role 50
    // to true.
    ASSERT_TRUE(center()->InsertBizNotice(biz_notice(L"m1", 10, L"s", L"rt")));
    EXPECT_TRUE(center()->RoleInfoToSessionInfo(50, 3, &code, &level, &session));
    EXPECT_EQ(session, 3);
    code->release();
    EXPECT_FALSE(center()->RoleInfoToSessionInfo(60, 3, &code, &level, &session));
    EXPECT_EQ(std::wstring(code->c_str()), L"single");
    EXPECT_EQ(level, 2);
    code->release();
    // No group or type has role 61. The code is then an empty string object, which still has to be
    // released.
    EXPECT_FALSE(center()->RoleInfoToSessionInfo(61, 3, &code, &level, &session));
    EXPECT_EQ(std::wstring(code->c_str()), L"");
    code->release();

    // Succeeds although "single" has no type show, and passes on the role it was added with, 60
    // and 3. The unknown code fails and adds no entry to the recorded list.
    EXPECT_TRUE(center()->SetNoticeRead(L"single"));
    EXPECT_FALSE(center()->SetNoticeRead(L"unknown"));
    EXPECT_EQ(session_.maintained, (std::vector<std::vector<uint32_t>>{{60, 3, 3}}));
}

}  // namespace
