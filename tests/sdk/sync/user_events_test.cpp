#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "change_event_fixture.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_sync/sync_base.h"

namespace {

using change_event_test::ChangeEventTest;
using change_event_test::EnabledModules;
using change_event_test::installRecordingHandlers;
using parlo::manager::SyncVersionMgr;
using parlo::manager::sync::SyncBase;

// Stored: the logged-in user 42, friend 7 (member of the ordinary group 9 and the enterprise
// group 10) and user 9, who is neither.
class UserEvents : public ChangeEventTest {
protected:
    void SetUp() override {
        ChangeEventTest::SetUp();
        storeModuleVersions(10);
        ASSERT_EQ(exec("insert into user_info(user_id, nick_name, sex, avatar, mobile, email, birthday, "
                       "personal_intro, update_time) values"
                       "(42, 'Me', 1, 'm.png', '100', 'me@x', '1990', 'hi', 3),"
                       "(7, 'Bob', 1, 'b.png', '700', 'bob@x', '1991', 'yo', 3),"
                       "(9, 'Ann', 2, 'a.png', '900', 'ann@x', '1992', 'hey', 3)"),
                  3);
        ASSERT_EQ(exec("insert into friend_info(user_id, group_id, friend_alias, state) values(7, 0, '', 0)"),
                  1);
        ASSERT_EQ(
            exec("insert into group_info(group_id, group_type, update_time) values(9, 0, 5), (10, 1, 5)"), 2);
        ASSERT_EQ(exec("insert into group_member_info(group_id, user_id, nick_name) values(9, 7, 'Bob'), "
                       "(10, 7, 'Bob')"),
                  2);
    }
    static std::string row(const std::string& sql) {
        const auto values = column(sql);
        return values.empty() ? "none" : values.front();
    }
    // nick|sex|avatar|mobile|email|birthday|intro of the user's card.
    static std::string card(std::uint32_t u) {
        return row(
            "select nick_name || '|' || sex || '|' || avatar || '|' || mobile || '|' || email || '|' || "
            "birthday || '|' || personal_intro from user_info where user_id=" +
            std::to_string(u));
    }
    static std::string memberNicks() {
        return row(
            "select group_concat(group_id || ':' || nick_name, ' ') from (select * from group_member_info "
            "order by group_id)");
    }
    static int userVersion() { return parlo::manager::syncVersionMgr.getModuleVersion(SyncVersionMgr::user); }
};

constexpr char kBob[] = "Bob|1|b.png|700|bob@x|1991|yo";
constexpr char kBobMembers[] = "9:Bob 10:Bob";

// The modify notices as they land on the card (and the member rows), the version and the
// handler that is told.
TEST_F(UserEvents, ModifyNoticesStoreCarriedFieldsAndTellTheRightHandler) {
    const struct {
        const char* name;
        const char* code;
        const char* data;
        std::uint32_t user;
        const char* card;
        const char* members;
        int version;
        std::vector<std::string> calls;
    } cases[] = {
        {"nick name renames ordinary group rows only",
         "user_public_modify",
         R"({"userNumber":7,"nickName":"Rob"})",
         7,
         "Rob|1|b.png|700|bob@x|1991|yo",
         "9:Rob 10:Bob",
         11,
         {"OnUserInfoChange [7]"}},
        {"sex above the signed range",
         "user_public_modify",
         R"({"userNumber":7,"sex":4294967295,"avatar":""})",
         7,
         "Bob|-1||700|bob@x|1991|yo",
         kBobMembers,
         11,
         {"OnUserInfoChange [7]"}},
        {"public data of a user not stored",
         "user_public_modify",
         R"({"userNumber":8,"nickName":"Eve"})",
         8,
         "none",
         kBobMembers,
         10,
         {"OnUserInfoChange [8]"}},
        {"introduction only",
         "user_info_modify",
         R"({"userNumber":7,"personalIntro":"new"})",
         7,
         "Bob|1|b.png|700|bob@x|1991|new",
         kBobMembers,
         11,
         {"OnUserInfoChange [7]"}},
        {"nothing carried",
         "user_info_modify",
         R"({"userNumber":7})",
         7,
         kBob,
         kBobMembers,
         11,
         {"OnUserInfoChange [7]"}},
        {"privacy of the logged-in user",
         "user_privacy_modify",
         R"({"userNumber":42,"mobile":"101"})",
         42,
         "Me|1|m.png|101|me@x|1990|hi",
         kBobMembers,
         11,
         {"OnUserInfoChange [42]"}},
        {"privacy of a friend",
         "user_privacy_modify",
         R"({"userNumber":7,"email":"b@y","birthday":"1989"})",
         7,
         "Bob|1|b.png|700|b@y|1989|yo",
         kBobMembers,
         11,
         {"OnFriendUpdate [7]"}},
        {"privacy of someone else",
         "user_privacy_modify",
         R"({"userNumber":9,"mobile":"901"})",
         9,
         "Ann|2|a.png|901|ann@x|1992|hey",
         kBobMembers,
         11,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        calls_->clear();

        EXPECT_TRUE(notice("user", c.code, c.data));

        EXPECT_EQ(card(c.user), c.card);
        EXPECT_EQ(memberNicks(), c.members);
        EXPECT_EQ(userVersion(), c.version);
        EXPECT_EQ(calls(), c.calls);
    }
}

// A setter that fails undoes the fields written before it and skips those after it; the handler
// is still told.
TEST_F(UserEvents, AFailingSetterRollsBackTheEarlierOnes) {
    const struct {
        const char* code;
        const char* data;
        const char* failing;  // the column whose update fails
        const char* line;
        std::vector<std::string> calls;
    } cases[] = {
        {"user_privacy_modify",
         R"({"userNumber":7,"birthday":"1900","email":"b@y","mobile":"1"})",
         "mobile",
         "TUserInfo setMobile fail. userNumber=7, mobile=1,",
         {"OnFriendUpdate [7]"}},
        {"user_public_modify",
         R"({"userNumber":7,"nickName":"Rob","avatar":"r.png"})",
         "avatar",
         "TUserInfo setAvatar fail. userNumber=7, avatar=r.png,",
         {"OnUserInfoChange [7]"}},
        {"user_info_modify",
         R"({"userNumber":7,"birthday":"1900","refuseStranger":1})",
         "refuse_stranger",
         "TUserInfo setRefuseStranger fail. userNumber=7, refuseStranger=1,",
         {"OnUserInfoChange [7]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        TearDown();
        SetUp();
        calls_->clear();
        exec(std::string("create trigger refuse after update of ") + c.failing +
             " on user_info begin select raise(abort, 'refused'); end");

        EXPECT_TRUE(notice("user", c.code, c.data));

        EXPECT_EQ(card(7), kBob);
        EXPECT_EQ(memberNicks(), kBobMembers);
        EXPECT_EQ(userVersion(), 10);
        EXPECT_EQ(calls(), c.calls);
        EXPECT_TRUE(logged(c.line)) << c.line;
    }
}

// Without a friend handler a friend's private data is stored and told to nobody.
TEST_F(UserEvents, FriendsPrivacyWithoutAFriendHandlerIsStoredSilently) {
    installRecordingHandlers(calls_, EnabledModules{.friends = false});

    EXPECT_TRUE(notice("user", "user_privacy_modify", R"({"userNumber":7,"mobile":"701"})"));

    EXPECT_EQ(card(7), "Bob|1|b.png|701|bob@x|1991|yo");
    EXPECT_TRUE(calls().empty());
}

TEST_F(UserEvents, BindNoticesChangeNothing) {
    for (const char* code : {"user_bind_mobile", "user_bind_email"}) {
        SCOPED_TRACE(code);
        log_.clear();
        EXPECT_FALSE(notice("user", code, R"({"userNumber":42,"mobile":"5"})"));
        EXPECT_EQ(card(42), "Me|1|m.png|100|me@x|1990|hi");
        EXPECT_EQ(userVersion(), 10);
        EXPECT_TRUE(calls().empty());
        EXPECT_TRUE(logged("std::exception. The method or operation is not implemented."));
    }
}

// The friend, group and user tables put their keys in the dispatcher's table.
TEST_F(UserEvents, ContactTablesRegisterEveryKey) {
    SyncBase::SyncMap map;
    SyncBase::addFriendEvents(map);
    SyncBase::addGroupEvents(map);
    SyncBase::addUserEvents(map);
    const std::vector<std::string> keys = {"friend-friend_add",
                                           "friend-friend_remove",
                                           "friend-friend_alias_modify",
                                           "friend-friend_group_add",
                                           "friend-friend_group_remove",
                                           "friend-friend_group_modify",
                                           "friend-friend_group_sort",
                                           "friend-friend_group_change",
                                           "group-group_info_modify",
                                           "group-group_setup_modify",
                                           "group-group_member_identity_change",
                                           "group-group_type_change",
                                           "group-group_create",
                                           "group-group_dissolve",
                                           "group-group_expansion",
                                           "group-group_member_change",
                                           "group-group_member_add",
                                           "group-group_member_remove",
                                           "group-group_member_alias_modify",
                                           "group-group_member_forbid_change",
                                           "group-group_all_forbid_talk_change",
                                           "group-group_member_reminder_change",
                                           "group-group_member_strategy_change",
                                           "user-user_public_modify",
                                           "user-user_info_modify",
                                           "user-user_privacy_modify",
                                           "user-user_bind_mobile",
                                           "user-user_bind_email"};
    EXPECT_EQ(map.size(), keys.size());
    for (const std::string& key : keys) EXPECT_TRUE(map.contains(key)) << key;
}

}  // namespace
