// Start-up, configuration and type-show queries of the notification centre.
#include "interface/event_ids.h"
#include "notice_center_fixture.h"

using qel::glb::itype_show_info;

namespace {

// The helpers write straight into the database and bypass the centre, so a test can decide what
// Init finds there.
class NoticeCenterConfig : public NoticeCenterTest {
protected:
    // A failed look-up is recorded with EXPECT because an ASSERT cannot be used in a function that
    // returns a value. The caller then receives null.
    isqlite3_db* biz_db() {
        void* found = nullptr;
        EXPECT_TRUE(host_.data->query_interface(&found, qel::kx::interface_names::ibiz_db));
        return static_cast<isqlite3_db*>(found);
    }
    // Puts one row into each of the four configuration tables, which is enough for Init to send no
    // request. execDML returns the number of changed rows, hence the comparisons with 1. A failed
    // ASSERT leaves this helper but not the calling test.
    void fill_configuration() {
        ASSERT_EQ(
            biz_db()->execDML(L"insert into BizGroup (groupCode, groupName, version) values ('g', 'G', 1)"),
            1);
        // The role type 65537 is 0x10001, so its low 16 bits are 1. The start-up test expects that
        // 1 as the session type of the page request.
        ASSERT_EQ(
            biz_db()->execDML(L"insert into BizType (typeCode, bizGroupCode, typeName, roleId, roleType, "
                              L"version) values ('friend', 'g', 'Friends', 7, 65537, 1)"),
            1);
        ASSERT_EQ(biz_db()->execDML(L"insert into EventTemplate (eventCode, bizTypeCode, version) values "
                                    L"('apply-friend', 'friend', 1)"),
                  1);
        ASSERT_EQ(biz_db()->execDML(L"insert into BizTemplate (templateCode, bizTypeCode, version) values "
                                    L"('tpl', 'biz', 1)"),
                  1);
    }
};

// The first Init runs on empty tables and sends one request. After the rows are added and the
// recorded calls forgotten, the second Init sends none and loads the rows into the cache, where
// ReadType finds them.
TEST_F(NoticeCenterConfig, InitAsksTheConfigurationOnlyWhenTheDatabaseLacksSome) {
    EXPECT_TRUE(center()->Init());
    EXPECT_EQ(notify_.calls(), std::vector<std::wstring>{L"GetNotifications"});

    notify_.forget();
    fill_configuration();
    EXPECT_TRUE(center()->Init());
    EXPECT_TRUE(notify_.calls().empty());
    qel::data::IBizTypeInfo* type = nullptr;
    ASSERT_TRUE(center()->ReadType(L"friend", &type));
    EXPECT_EQ(std::wstring(type->typeName->c_str()), L"Friends");
    type->release();
}

TEST_F(NoticeCenterConfig, InitWithoutTheBridgeFailsAndLoadsNoTypeShow) {
    // This row would become a type show on a successful start, so its absence at the end shows
    // that Init stopped before loading it.
    ASSERT_EQ(biz_db()->execDML(L"insert into TypeLatestMsg values ('friend', 'x', 1, 1, 5)"), 1);
    bridge_up_ = false;
    EXPECT_FALSE(center()->Init());
    EXPECT_EQ(host_.log.count(L"query_interface_ex idll.svcbridge.dll by IImBizNotify failed!!!"), 1);
    EXPECT_FALSE(center()->IsShowType_2(L"friend"));
}

TEST_F(NoticeCenterConfig, StartUpLoadsTypeShowsAndAsksTheLatestPageOfCachedTypes) {
    fill_configuration();
    // The values are type code, latest content, unread count, isAuth and send time. "orphan" has
    // no row in BizType, which makes it the type without a cached configuration.
    ASSERT_EQ(biz_db()->execDML(L"insert into TypeLatestMsg values ('friend', 'hello', 3, 1, 50), "
                                L"('orphan', 'news', 2, 0, 40)"),
              2);
    ASSERT_TRUE(center()->Init());

    itype_show_info* friends = show(L"friend");
    ASSERT_NE(friends, nullptr);
    EXPECT_EQ(friends->isBiz, 0);  // isAuth 1: an event-notice type
    EXPECT_EQ(friends->unreadCount, 3);
    EXPECT_EQ(friends->sendTime, 50);
    EXPECT_EQ(std::wstring(friends->typeName->c_str()), L"Friends");
    // Without a cached type the show falls back to the type code as its name, and its isAuth of 0
    // makes it a business type.
    itype_show_info* orphan = show(L"orphan");
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->isBiz, 1);
    EXPECT_EQ(std::wstring(orphan->typeName->c_str()), L"orphan");

    // Only the cached type asks; its role type is read in its low 16 bits.
    const auto pages = im_.pages();
    // The size is asserted first because the lines below index the vector. Session 7 is the role
    // id of "friend", and the largest 64-bit time asks for the newest page without an upper bound.
    ASSERT_EQ(pages.size(), 1U);
    EXPECT_EQ(pages[0].session_id, 7U);
    EXPECT_EQ(pages[0].session_type, 1U);
    EXPECT_EQ(pages[0].time, ~uint64_t{0});
    EXPECT_EQ(pages[0].count, 40U);
    EXPECT_TRUE(pages[0].flags[0] && pages[0].flags[1] && !pages[0].flags[2] && !pages[0].flags[3]);
    // The start-up requests are no page requests of the centre.
    EXPECT_FALSE(center()->HasBizMsgType(100));
    bool kind = false;
    EXPECT_FALSE(center()->GetBizMsgTypeValue(100, &kind));
}

TEST_F(NoticeCenterConfig, InsertsCacheCopiesWriteThroughAndRenameTypeShows) {
    configure();
    // The type show comes into being with this first notice and takes its name from the cached
    // type.
    ASSERT_TRUE(center()->InsertBizNotice(biz_notice(L"m1", 10)));
    EXPECT_EQ(std::wstring(show(L"biz")->typeName->c_str()), L"Business");

    add_group(L"g", 4);  // the same code again updates in place
    // Changing the type renames the existing show at once, with no further notice needed.
    add_type(L"biz", L"g", 1, 8, 1, L"Renamed");
    EXPECT_EQ(std::wstring(show(L"biz")->typeName->c_str()), L"Renamed");
    qel::kx::ivec_dll* groups = nullptr;
    ASSERT_TRUE(center()->GetAllGroups(&groups));
    EXPECT_EQ(groups->size(), 1);
    groups->release();
    // The second argument is the number of columns read. Each row is expected as its values joined
    // by a bar and ended by a line break.
    EXPECT_TRUE(biz_rows_become("select groupCode, version from BizGroup", 2, "g|4\n"));
    EXPECT_TRUE(biz_rows_become("select typeCode, typeName from BizType order by typeCode", 2,
                                "biz|Renamed\nfriend|Friends\n"));

    qel::data::IBizGroupInfo* group = nullptr;
    qel::data::IBizTypeInfo* type = nullptr;
    // Level 1 means that the type belongs to a group, and level 2 that its group code is empty. In
    // the second case the group output is still an object, with an empty code, and must be
    // released as well.
    EXPECT_EQ(center()->GetNoticeLevel(L"biz", &group, &type), 1);
    EXPECT_EQ(group->version, 4);
    group->version = 99;  // a copy: the cache keeps its own
    group->release();
    type->release();
    // Reads the group again after the returned copy was altered to 99. The 4 shows that the change
    // did not reach the cache.
    ASSERT_TRUE(center()->ReadGroup(L"g", &group));
    EXPECT_EQ(group->version, 4);
    group->release();

    add_type(L"alone", L"", 1);
    EXPECT_EQ(center()->GetNoticeLevel(L"alone", &group, &type), 2);
    EXPECT_TRUE(group->groupCode->c_str()[0] == L'\0');
    group->release();
    type->release();
}

// A miss returns false yet hands out an object the caller must release. It is not remembered
// either: two reads of the same code send two requests.
TEST_F(NoticeCenterConfig, MissingTemplatesAreAskedOnEveryRead) {
    qel::data::IEventTemplateInfo* templ = nullptr;
    EXPECT_FALSE(center()->ReadEventTemplate(L"unknown", &templ));
    ASSERT_NE(templ, nullptr);
    templ->release();
    templ = nullptr;
    EXPECT_FALSE(center()->ReadEventTemplate(L"unknown", &templ));
    templ->release();
    EXPECT_EQ(notify_.calls(),
              (std::vector<std::wstring>{L"GetEventTemplate:unknown", L"GetEventTemplate:unknown"}));
}

// Being configured is not enough. Before the first notice the group exists but has nothing to
// show, and its list query succeeds with an empty vector.
TEST_F(NoticeCenterConfig, GroupQueriesSeeOnlyTypesWithATypeShow) {
    configure();
    // IsShowType takes a group code, whereas IsShowType_2 takes a type code.
    EXPECT_FALSE(center()->IsShowType(L"g"));
    qel::kx::ivec_dll* shows = nullptr;
    ASSERT_TRUE(center()->GetTypesOfGroup(L"g", &shows));
    EXPECT_EQ(shows->size(), 0);
    shows->release();

    ASSERT_TRUE(center()->InsertBizNotice(biz_notice(L"m1", 10)));
    EXPECT_TRUE(center()->IsShowType(L"g"));
    EXPECT_FALSE(center()->IsShowType(L"unknown"));
    qel::kx::ivec_str* codes = nullptr;
    ASSERT_TRUE(center()->GetTypeCodesOfGroup(L"g", &codes));
    EXPECT_EQ(texts_of(codes), std::vector<std::wstring>{L"biz"});
    codes->release();
    itype_show_info* untouched = nullptr;
    // "friend" is configured but has had no notice, so the query fails and leaves the pointer
    // null. There is nothing to release.
    EXPECT_FALSE(center()->GetTypeShow(L"friend", &untouched));
    EXPECT_EQ(untouched, nullptr);
}

}  // namespace
