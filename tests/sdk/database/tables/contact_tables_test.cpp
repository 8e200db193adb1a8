/*
 * Checks the tables for groups, group members, friends, users, sync records and module versions
 * through their singleton objects, which work on the one database the fixture opens. Tests write
 * through the save and set methods and read back through the getters, or by plain SQL through
 * column where the stored form matters, such as NULL against 0. Getters that take a fallback are
 * given one that differs from the expected answer, so that a fallback cannot pass for a stored
 * value. Exact counts and lists rely on tables holding no rows from elsewhere.
 */
#include <functional>
#include <gtest/gtest.h>

#include "contacts_database_fixture.h"
#include "parlo_tables/t_contact_sync_info.h"
#include "parlo_tables/t_friend_info.h"
#include "parlo_tables/t_group_info.h"
#include "parlo_tables/t_group_member_info.h"
#include "parlo_tables/t_user_info.h"
#include "parlo_tables/t_user_version.h"

using namespace contacts_database_test;
namespace user = parlo::database::user;

namespace {

using ContactTables = ContactsDatabaseTest;

// Above 2147483647, so as a signed 32-bit number it is -1294967296; a table that mixes the two
// forms would not find its own row.
constexpr std::uint32_t kHighId = 3000000000u;

user::TGroupInfo& groups() {
    return *user::TGroupInfo::getInstance();
}
user::TGroupMemberInfo& members() {
    return *user::TGroupMemberInfo::getInstance();
}

// Builds a card with a fixed member count of 2, which the count test relies on. Ids are cast to
// signed 32 bits for the card. In these tests groupType 0 is an ordinary group, 1 an enterprise
// group and 2 an enterprise's group of all members.
user::group_rpc::GroupInfo groupCard(std::uint32_t groupId, const std::string& name, int groupType = 0,
                                     std::uint32_t enterId = 0) {
    user::group_rpc::GroupInfo info;
    info.__set_groupNumber(static_cast<std::int32_t>(groupId));
    info.__set_name(name);
    info.__set_numbers(2);
    info.__set_groupType(static_cast<decltype(info.groupType)>(groupType));
    info.__set_enterId(static_cast<std::int32_t>(enterId));
    return info;
}

// ASSERT_TRUE needs a function returning void, and a failure leaves only this helper: the test is
// marked failed but its caller runs on.
void addMember(std::uint32_t groupId, std::uint32_t userId, const std::string& nick) {
    ASSERT_TRUE(members().saveGroupMember(groupId, userId, nick.c_str(), "", 0));
}

void addUser(std::uint32_t userId, const char* avatar) {
    ASSERT_TRUE(user::TUserInfo::getInstance()->saveUserInfo(userId, "u", "", avatar, 0, "", "", "", "", 1));
}

// Reads the stored column directly, without the join to user rows that the member getters make.
// With no such row, at(0) throws instead of giving an empty name.
std::string nickIn(std::uint32_t groupId, std::uint32_t userId) {
    return ContactsDatabaseTest::column("select nick_name from group_member_info where group_id=" +
                                        std::to_string(groupId) + " and user_id=" + std::to_string(userId))
        .at(0);
}

}  // namespace

TEST_F(ContactTables, GroupSaveKeepsVersionAndDownloadTime) {
    ASSERT_TRUE(groups().save(groupCard(1, "a"), 10));
    EXPECT_EQ(column("select quote(group_version) || ' ' || quote(download_time) from group_info"),
              std::vector<std::string>{"NULL NULL"});
    // The row exists but its version is NULL, which reads as 0; the fallback 9 is not used for it.
    EXPECT_EQ(groups().getGroupVersion(1, 9), 0);
    EXPECT_EQ(groups().getDownloadTime(1, 9), 0);
    ASSERT_TRUE(groups().setGroupVersion(1, 5));
    ASSERT_TRUE(groups().setDownloadTime(1, 1000));
    // The second save must change only what the card and its time carry. Were the row replaced
    // whole, version and download time would be NULL again and read as 0 instead of 5 and 1000.
    ASSERT_TRUE(groups().save(groupCard(1, "b"), 20));
    EXPECT_EQ(groups().getGroupVersion(1, 9), 5);
    EXPECT_EQ(groups().getDownloadTime(1, 9), 1000);
    EXPECT_EQ(groups().getGroupName(1, "none"), "b");
    EXPECT_EQ(groups().getUpdateTime(1, 9), 20);
}

TEST_F(ContactTables, PlaceholderGroupIsListedForAPull) {
    ASSERT_TRUE(groups().insertGroup(42));
    EXPECT_EQ(groups().getGroupName(42, "none"), "42");
    std::list<std::uint32_t> stale;
    ASSERT_TRUE(groups().getNeedUpdateGroups(stale));
    EXPECT_EQ(stale, std::list<std::uint32_t>{42});
    // Counts the groups still at the default update time. An empty list means no filter, so 42 is
    // counted; {7, 9} leaves it out.
    EXPECT_EQ(groups().getDefaultUpdateTimeSum({}), 1);
    EXPECT_EQ(groups().getDefaultUpdateTimeSum({7, 9}), 0);
    ASSERT_TRUE(groups().save(groupCard(42, "real"), 5));
    // Inserting a placeholder over a group that is already saved succeeds and leaves its name
    // alone.
    ASSERT_TRUE(groups().insertGroup(42));
    EXPECT_EQ(groups().getGroupName(42, "none"), "real");
}

TEST_F(ContactTables, NumbersMoveWithoutLowerBound) {
    // With no row for group 1, a change by 0 still answers true, while a change by 3 answers
    // false.
    EXPECT_TRUE(groups().addNumbers(1, 0));
    EXPECT_FALSE(groups().addNumbers(1, 3));
    ASSERT_TRUE(groups().save(groupCard(1, "a"), 10));
    // The card starts at 2 members, so taking 3 away gives -1; the count is not held at 0.
    ASSERT_TRUE(groups().subNumbers(1, 3));
    EXPECT_EQ(groups().getNumbers(1, 0), -1);
}

// Removes answer 0 for a deleted row, 2 when none matched and 1 on a database error.
TEST_F(ContactTables, RemovesAnswerDeletedMissingAndFailed) {
    ASSERT_TRUE(groups().save(groupCard(1, "a"), 10));
    addMember(1, 2, "m");
    ASSERT_TRUE(user::TFriendInfo::getInstance()->saveFriend(3, 1, "f", 0, 1));
    ASSERT_TRUE(user::TSyncInfo::getInstance()->insertSyncType(2, {4}, 1, 0, 1));
    // The lambdas run only in the loops below, in this order on each pass. On the first pass the
    // members still answer 0 after group 1 is gone, so removing a group does not remove its member
    // rows.
    const std::vector<std::pair<const char*, std::function<int()>>> removes{
        {"group", [] { return groups().remove(1); }},
        {"members", [] { return members().remove(1); }},
        {"friend", [] { return user::TFriendInfo::getInstance()->remove(3); }},
        {"friend group", [] { return user::TFriendGroup::getInstance()->removeGroup(1); }},
        {"sync record", [] { return user::TSyncInfo::getInstance()->remove(2, 4, 0); }},
    };
    ASSERT_TRUE(exec("insert into friend_group(group_id, group_name) values(1, 'g')") == 1);
    for (const auto& [name, remove] : removes) EXPECT_EQ(remove(), 0) << name;
    for (const auto& [name, remove] : removes) EXPECT_EQ(remove(), 2) << name;
    db().closeDB();
    for (const auto& [name, remove] : removes) EXPECT_EQ(remove(), 1) << name;
    // The third pass needed a closed database; opening it again leaves it as the test found it.
    ASSERT_TRUE(db().initDB(kUser));
}

TEST_F(ContactTables, IdsOfTwoToThe31AndAboveAreSavedFoundAndRemoved) {
    ASSERT_TRUE(groups().save(groupCard(kHighId, "big", 0, kHighId), 10));
    EXPECT_TRUE(groups().isGroupExsits(kHighId));
    auto info = groups().getGroupInfo(kHighId);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->groupNumber, kHighId);
    EXPECT_EQ(info->enterId, kHighId);
    EXPECT_EQ(groups().getGroupName(kHighId, "none"), "big");
    ASSERT_TRUE(groups().setGroupNeedDownloadByEnter(kHighId));
    EXPECT_EQ(groups().remove(kHighId), 0);

    auto& sync = *user::TSyncInfo::getInstance();
    ASSERT_TRUE(sync.insertSyncType(4, {kHighId}, 3, 1, 2));
    const auto records = sync.querySyncRecord(4, -1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.front().id, kHighId);
    EXPECT_EQ(sync.remove(4, kHighId, 3), 0);
    EXPECT_TRUE(sync.querySyncRecord(4, -1).empty());
}

TEST_F(ContactTables, PendingRecordsComeByModuleAndLocalVersion) {
    auto& sync = *user::TSyncInfo::getInstance();
    // An empty id list succeeds and stores nothing: no record from this call shows up in the list
    // below.
    ASSERT_TRUE(sync.insertSyncType(2, {}, 1, 0, 1));
    ASSERT_TRUE(sync.insertSyncType(2, {7, 8}, 1, 5, 6));
    ASSERT_TRUE(sync.insertSyncType(2, {7}, 3, 2, 3));
    ASSERT_TRUE(sync.insertSyncType(2, {7}, 2, 2, 3));  // same versions: replaced
    ASSERT_TRUE(sync.insertSyncType(3, {7}, 1, 0, 1));
    ASSERT_TRUE(sync.insertSyncType(2, {9}, 0, 0, 1));  // settled
    std::vector<std::string> all;
    for (const auto& r : sync.querySyncRecord(2, -1))
        all.push_back(std::to_string(r.id) + ":" + std::to_string(r.syncType) + ":" +
                      std::to_string(r.localVersion));
    // Only the first place is fixed, by the lowest local version, 2. The two records at version 5
    // may come in either order, so they are sorted before comparing. Each string is id, sync type
    // and local version.
    std::sort(all.begin() + 1, all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"7:2:2", "7:1:5", "8:1:5"}));
    // The second argument is a lower bound on the local version: 3 drops the record at 2 and keeps
    // the two at 5, while -1 lets in even version 0, as for module 3 below.
    EXPECT_EQ(sync.querySyncRecord(2, 3).size(), 2u);
    // The last argument is a sync type. Type 3 of id 7 was replaced by type 2, so nothing matches
    // and the answer is 2; type 0 matches whatever type is stored and deletes.
    EXPECT_EQ(sync.remove(2, 7, 3), 2);
    EXPECT_EQ(sync.remove(2, 7, 0), 0);
    EXPECT_EQ(sync.querySyncRecord(3, -1).size(), 1u);
}

TEST_F(ContactTables, ModuleVersionsAreMissingThenSavedThenRaised) {
    auto& versions = *user::TUserVersion::getInstance();
    EXPECT_EQ(versions.getModuleVersion(2), -1);
    // Raising a missing version fails and must not create a row, which the empty column confirms.
    EXPECT_FALSE(versions.addModuleVersion(2));
    EXPECT_TRUE(column("select module_name from user_version").empty());
    ASSERT_TRUE(versions.saveModuleVersion(2, 7));
    EXPECT_EQ(versions.getModuleVersion(2), 7);
    ASSERT_TRUE(versions.addModuleVersion(2));
    EXPECT_EQ(versions.getModuleVersion(2), 8);
    EXPECT_EQ(column("select module_name from user_version"),
              std::vector<std::string>{"Version_ModuleType_Group"});
    EXPECT_STREQ(user::moduleStr(9), "");
}

TEST_F(ContactTables, GroupMembersJoinTheirAvatarAndHonourTheLimit) {
    for (std::uint32_t userId = 1; userId <= 5; ++userId) {
        addMember(1, userId, "m" + std::to_string(userId));
        if (userId != 3) addUser(userId, ("a" + std::to_string(userId)).c_str());
    }
    std::list<parlo::types::GroupMember> all;
    // A limit of 0 means no limit. The ids go into a set because the order of the members is not
    // part of the check.
    ASSERT_TRUE(members().getGroupMembers(1, all, 0));
    std::set<std::uint32_t> ids;
    for (const auto& member : all) {
        ids.insert(member.userMember);
        EXPECT_EQ(member.avatar, L"a" + std::to_wstring(member.userMember));
    }
    EXPECT_EQ(ids, (std::set<std::uint32_t>{1, 2, 4, 5}));  // 3 has no user row
    std::list<parlo::types::GroupMember> two;
    ASSERT_TRUE(members().getGroupMembers(1, two, 2));
    EXPECT_EQ(two.size(), 2u);
    std::list<parlo::types::GroupMember> none;
    // A group without members answers false, not true with an empty list.
    EXPECT_FALSE(members().getGroupMembers(2, none, 0));
    parlo::types::GroupMember one;
    // Member 3 is stored, but the single lookup also needs a user row and so does not find it.
    EXPECT_FALSE(members().getGroupMemberInfo(1, 3, one));
    ASSERT_TRUE(members().getGroupMemberInfo(1, 4, one));
    EXPECT_EQ(one.nickName, L"m4");
}

TEST_F(ContactTables, SingleMemberSaveKeepsMuteStateAndExtension) {
    addMember(1, 2, "a");
    // quote turns each NULL into the word NULL, so three unset columns join into this one string.
    EXPECT_EQ(column("select quote(forbid_talk) || quote(expired) || quote(extend) from group_member_info"),
              std::vector<std::string>{"NULLNULLNULL"});
    ASSERT_TRUE(members().setForbidTalk(1, 2, 65535));
    ASSERT_TRUE(members().setExtend(1, 2, "x"));
    addMember(1, 2, "b");
    // 65535 is the highest unsigned 16-bit value and would come back as -1 from a signed one.
    EXPECT_EQ(members().getForbidTalk(1, 2, 0), 65535);
    EXPECT_EQ(members().getExtend(1, 2, "none"), "x");
    EXPECT_EQ(nickIn(1, 2), "b");
    EXPECT_FALSE(members().setExpired(1, 9, 1));
}

// Ordinary groups show the user's nick name, enterprise groups the real name of that enterprise.
TEST_F(ContactTables, RenamesReachTheirKindOfGroupOnly) {
    ASSERT_TRUE(groups().save(groupCard(1, "ordinary", 0, 0), 1));
    ASSERT_TRUE(groups().save(groupCard(2, "enterprise", 1, 7), 1));
    ASSERT_TRUE(groups().save(groupCard(3, "all members", 2, 7), 1));
    ASSERT_TRUE(groups().save(groupCard(4, "other enterprise", 1, 8), 1));
    ASSERT_TRUE(groups().save(groupCard(5, "ordinary of 7", 0, 7), 1));
    // User 9 starts as "old" in all five groups. The nick name reaches 1 and 5, because type 0
    // decides even when an enterprise id is set; the real name for enterprise 7 reaches 2 and 3;
    // group 4 belongs to enterprise 8 and keeps "old".
    for (std::uint32_t groupId = 1; groupId <= 5; ++groupId) addMember(groupId, 9, "old");
    addUser(9, "");

    ASSERT_TRUE(user::TUserInfo::getInstance()->setNickName(9, "nick"));
    EXPECT_EQ(user::TUserInfo::getInstance()->getNickName(9, "none"), "nick");
    ASSERT_TRUE(members().updateEnterNickName(7, 9, "real"));
    std::vector<std::string> names;
    for (std::uint32_t groupId = 1; groupId <= 5; ++groupId) names.push_back(nickIn(groupId, 9));
    EXPECT_EQ(names, (std::vector<std::string>{"nick", "real", "real", "old", "nick"}));

    // The answers differ for a user without rows: setNickName tells whether there was a card to
    // change, updateEnterNickName does not count a missing match as a failure.
    EXPECT_FALSE(user::TUserInfo::getInstance()->setNickName(10, "x"));  // no card
    EXPECT_TRUE(members().updateEnterNickName(7, 10, "x"));              // no row matched
}

TEST_F(ContactTables, EnterpriseAllMemberGroupsTakeTheEnterpriseName) {
    ASSERT_TRUE(groups().save(groupCard(1, "all", 2, 7), 1));
    ASSERT_TRUE(groups().save(groupCard(2, "inner", 1, 7), 1));
    ASSERT_TRUE(groups().updateGroupNameByAll(7, "Acme"));
    EXPECT_EQ(groups().getGroupName(1, ""), "Acme");
    EXPECT_EQ(groups().getGroupName(2, ""), "inner");
    // The group was saved with time 1, so the rename has to move its update time forward too.
    EXPECT_GT(groups().getUpdateTime(1, 0), 1);
    EXPECT_FALSE(groups().updateGroupNameByAll(8, "None"));
}

TEST_F(ContactTables, FriendRowsAreReplacedWholeAndCountedByUpdateTime) {
    auto& friends = *user::TFriendInfo::getInstance();
    ASSERT_TRUE(friends.saveFriend(7, 1, "a", 0, 0));
    ASSERT_TRUE(friends.setExtend(7, "x"));
    // Unlike a group or single member save, this replaces the whole row, so the extension "x" set
    // before is gone afterwards.
    ASSERT_TRUE(friends.saveFriend(7, 2, "b", 1, 50));
    parlo::types::FriendInfo info;
    std::uint64_t updateTime = 0;
    ASSERT_TRUE(friends.getFriendInfo(7, info, updateTime));
    EXPECT_EQ(info.fgroupId, 2u);
    EXPECT_EQ(info.friendAlias, L"b");
    EXPECT_TRUE(info.extend.empty());
    EXPECT_EQ(updateTime, 50u);
    ASSERT_TRUE(friends.saveFriend(9, 1, "c", 0, 0));
    ASSERT_TRUE(friends.saveFriend(11, 1, "d", 0, 0));
    // Starts at -1 so that an untouched count shows. Friend 7 has time 50 and does not count: {7,
    // 9} gives 1 for friend 9, and the empty list, meaning everyone, gives 2 for 9 and 11.
    int count = -1;
    ASSERT_TRUE(friends.getDefaultUpdateTimeSum({7, 9}, count));
    EXPECT_EQ(count, 1);
    ASSERT_TRUE(friends.getDefaultUpdateTimeSum({}, count));
    EXPECT_EQ(count, 2);
    // Both classes must give the same answer for an unknown friend before the row is saved.
    EXPECT_TRUE(user::TFriendGroup::getInstance()->isFriendExist(kHighId) == friends.isFriendExsits(kHighId));
    ASSERT_TRUE(friends.saveFriend(kHighId, kHighId, "big", 0, 0));
    EXPECT_TRUE(user::TFriendGroup::getInstance()->isFriendExist(kHighId));
    EXPECT_EQ(friends.getGroupId(kHighId, 0), kHighId);
}
