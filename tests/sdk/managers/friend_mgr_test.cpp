#include "parlo_managers/friend_mgr.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "contact_managers_fixture.h"
#include "parlo_managers/sync_version_mgr.h"

namespace {

using contact_managers_test::ContactManagersTest;
using parlo::manager::friendMgr;
using parlo::manager::syncVersionMgr;
using FriendRecord = parlo::database::user::friend_rpc::FriendInfo;
using sdk_fakes::RecordedRequest;

constexpr unsigned kFriendModule = 3;

// A friend record with the required fields only.
FriendRecord friendRecord(std::int32_t id, const std::string& nick, std::int32_t state = 0) {
    FriendRecord record;
    record.__set_friendNumber(id);
    record.__set_nickName(nick);
    record.__set_state(static_cast<decltype(record.state)>(state));
    return record;
}

// With the friend row's group and alias and all seven user fields.
FriendRecord fullRecord(std::int32_t id, const std::string& nick) {
    FriendRecord record = friendRecord(id, nick);
    record.__set_fgroupId(3);
    record.__set_friendAlias("alias " + nick);
    record.__set_avatar("avatar " + nick);
    record.__set_email(nick + "@example.org");
    record.__set_extend("{}");
    record.__set_homeTelephone("0100");
    record.__set_mobile("0170");
    record.__set_personalSignature("signature " + nick);
    record.__set_sex(static_cast<decltype(record.sex)>(1));
    return record;
}

class FriendMgrTest : public ContactManagersTest {
protected:
    static std::vector<std::string> friendRows() {
        return column(
            "SELECT user_id || '|' || group_id || '|' || friend_alias || '|' || state || '|' || update_time "
            "FROM friend_info ORDER BY user_id");
    }
    static std::vector<std::string> userRows() {
        return column(
            "SELECT user_id || '|' || nick_name || '|' || ifnull(email, '-') || '|' || ifnull(avatar, '-') || "
            "'|' || update_time FROM user_info ORDER BY user_id");
    }
};

TEST_F(FriendMgrTest, AFailedFriendLeavesTheDatabaseAsBefore) {
    ASSERT_TRUE(friendMgr.saveFriends({fullRecord(1, "one")}, false));
    const auto friendsBefore = friendRows();
    const auto usersBefore = userRows();
    refuse("INSERT", "friend_info", "NEW.user_id = 3");

    EXPECT_FALSE(
        friendMgr.saveFriends({friendRecord(1, "renamed", 1), friendRecord(2, "two"),
                               friendRecord(3, "three"), friendRecord(4, "four"), friendRecord(5, "five")},
                              false));
    EXPECT_EQ(friendRows(), friendsBefore);
    EXPECT_EQ(userRows(), usersBefore);
    EXPECT_TRUE(logged("rollback."));

    // Clearing with nothing to store empties the friend rows and keeps the users.
    EXPECT_TRUE(friendMgr.saveFriends({}, true));
    EXPECT_TRUE(friendRows().empty());
    EXPECT_EQ(userRows(), usersBefore);
}

TEST_F(FriendMgrTest, AKnownFriendTakesOnlyWhatTheRecordCarries) {
    ASSERT_TRUE(friendMgr.saveFriends({fullRecord(7, "seven")}, false));
    exec("UPDATE friend_info SET update_time = 111");
    exec("UPDATE user_info SET update_time = 111");

    // Without group and alias: the state only, the times stay.
    ASSERT_TRUE(friendMgr.saveFriends({friendRecord(7, "renamed", 1)}, false));
    EXPECT_EQ(friendRows(), std::vector<std::string>{"7|3|alias seven|1|111"});
    EXPECT_EQ(userRows(), std::vector<std::string>{"7|renamed|seven@example.org|avatar seven|111"});

    // A user record lacking the e-mail overwrites what it has and leaves the user's time; group
    // and alias together renew the friend's time.
    FriendRecord noEmail = fullRecord(7, "again");
    noEmail.__isset.email = false;
    ASSERT_TRUE(friendMgr.saveFriends({noEmail}, false));
    EXPECT_EQ(userRows(), std::vector<std::string>{"7|again|seven@example.org|avatar again|111"});
    EXPECT_NE(column("SELECT update_time FROM friend_info"), std::vector<std::string>{"111"});

    // All seven user fields renew the user's time.
    ASSERT_TRUE(friendMgr.saveFriends({fullRecord(7, "full")}, false));
    EXPECT_NE(column("SELECT update_time FROM user_info"), std::vector<std::string>{"111"});
}

TEST_F(FriendMgrTest, FriendsComeWithTheirUserFields) {
    FriendRecord record = fullRecord(8, "eight");
    ASSERT_TRUE(friendMgr.saveFriends({record, friendRecord(9, "nine")}, false));
    std::list<parlo::types::FriendInfo> friends;
    ASSERT_TRUE(friendMgr.getFriends(friends));
    ASSERT_EQ(friends.size(), 2u);
    const auto& eight = friends.front();
    EXPECT_EQ(eight.friendNumber, 8u);
    EXPECT_EQ(eight.nickName, L"eight");
    EXPECT_EQ(eight.mobile, L"0170");
    EXPECT_EQ(eight.email, L"eight@example.org");
    EXPECT_EQ(eight.personalSignature, L"signature eight");
    EXPECT_EQ(eight.homeTelephone, L"0100");
    EXPECT_EQ(eight.avatar, L"avatar eight");
    EXPECT_EQ(eight.friendAlias, L"alias eight");
    EXPECT_EQ(friends.back().nickName, L"nine");
    EXPECT_TRUE(friendMgr.isFriend(9));
    EXPECT_FALSE(friendMgr.isFriend(10));
}

TEST_F(FriendMgrTest, TheSyncRemovesDeletesAndAsksForEachPullSetOnItsOwn) {
    ASSERT_TRUE(friendMgr.saveFriends({friendRecord(5, "five"), friendRecord(6, "six")}, false));
    pending(kFriendModule, {1, 2}, {5, 6, 30}, {8});
    setStatus(kFriendModule, 0);

    EXPECT_TRUE(friendMgr.startSyncLatestVersion());
    EXPECT_TRUE(friendRows().empty());
    EXPECT_TRUE(pendingIds(kFriendModule).empty());
    EXPECT_EQ(syncVersionMgr.getModuleSyncStatus(kFriendModule), 2);
    EXPECT_EQ(requests_.requests(),
              (std::vector<RecordedRequest>{{"parlo::service::friends::GetUserFriends", {1, 2, false}},
                                            {"parlo::service::friends::GetUserFriends", {8, false}}}));
}

TEST_F(FriendMgrTest, AFailedRemovalUndoesTheSyncsRemovalsAndKeepsTheRecords) {
    ASSERT_TRUE(friendMgr.saveFriends(
        {friendRecord(5, "five"), friendRecord(6, "six"), friendRecord(7, "seven")}, false));
    const auto before = friendRows();
    refuse("DELETE", "friend_info", "OLD.user_id = 7");
    pending(kFriendModule, {1}, {5, 6, 7}, {});
    setStatus(kFriendModule, 0);

    EXPECT_FALSE(friendMgr.startSyncLatestVersion());
    EXPECT_EQ(friendRows(), before);
    EXPECT_EQ(pendingIds(kFriendModule), (std::vector<std::string>{"1", "5", "6", "7"}));
    EXPECT_EQ(syncVersionMgr.getModuleSyncStatus(kFriendModule), 1);
    EXPECT_TRUE(logged("removeFriend failed..  friendId=7,"));
}

}  // namespace
