// The group store's change log: what a version sync from each version gets, and how the
// accounts' group lists follow the member changes.
#include "peers/loopback/group_store.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace loopback_test {
namespace {

using loopback::GroupStore;
namespace group_rpc = loopback::group_rpc;

group_rpc::GroupInfo groupCard(std::int32_t number, const std::string& name) {
    group_rpc::GroupInfo info;
    info.groupNumber = number;
    info.__set_name(name);
    return info;
}

group_rpc::GroupMember memberRow(std::int32_t user, const std::string& nick = "") {
    group_rpc::GroupMember member;
    member.userMember = user;
    member.__set_nickName(nick.empty() ? "user" + std::to_string(user) : nick);
    return member;
}

// A sync answer as "code" or "v<version> card=<name> members=<user:nick;...> deletes=<user;...>".
std::string describedGroup(const loopback::GroupChanges& changes) {
    if (changes.code != 200) return std::to_string(changes.code);
    const auto& record = changes.record;
    std::string text = "v" + std::to_string(record.version);
    if (record.__isset.groupInfo) text += " card=" + record.groupInfo.name;
    if (record.__isset.groupMembers) {
        text += " members=";
        for (const auto& member : record.groupMembers)
            text += std::to_string(member.userMember) + ":" + member.nickName + ";";
    }
    if (record.__isset.deletes) {
        text += " deletes=";
        for (const auto user : record.deletes) text += std::to_string(user) + ";";
    }
    return text;
}

TEST(GroupStoreTest, ASyncGetsTheChangesSinceItsVersionMergedIntoOneRecord) {
    GroupStore store;
    store.put_group(groupCard(7, "seven"), {memberRow(1), memberRow(2)}, 3);
    EXPECT_EQ(store.change_card(7, [](auto& info) { info.__set_name("renamed"); }), 4);
    EXPECT_EQ(store.put_members(7, {memberRow(3)}), 5);
    EXPECT_EQ(store.remove_members(7, {2, 99}), 6);
    EXPECT_EQ(store.change_member(7, 1, [](auto& member) { member.__set_nickName("boss"); }), 7);
    EXPECT_EQ(store.put_members(7, {memberRow(2, "back")}), 8);
    EXPECT_EQ(store.remove_members(7, {3}), 9);

    const struct {
        std::int32_t since;
        std::string expected;
    } cases[] = {
        {3, "v9 card=renamed members=1:boss;2:back; deletes=3;"},
        {4, "v9 members=1:boss;2:back; deletes=3;"},
        {5, "v9 members=1:boss;2:back; deletes=3;"},
        {6, "v9 members=1:boss;2:back; deletes=3;"},
        {7, "v9 members=2:back; deletes=3;"},
        {8, "v9 deletes=3;"},
        {9, "v9"},
        {2, "5001"},
        {-1, "5001"},
        {10, "5001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describedGroup(store.changes_since(7, c.since)), c.expected) << c.since;

    store.forget_log_before(7, 7);
    EXPECT_EQ(describedGroup(store.changes_since(7, 6)), "5001");
    EXPECT_EQ(describedGroup(store.changes_since(7, 7)), "v9 members=2:back; deletes=3;");

    EXPECT_EQ(describedGroup(store.changes_since(8, 0)), "404");
    EXPECT_TRUE(store.remove_group(7));
    EXPECT_EQ(describedGroup(store.changes_since(7, 9)), "5002");
    EXPECT_FALSE(store.remove_group(7));
}

TEST(GroupStoreTest, ChangesOfAMissingGroupOrMemberChangeNothing) {
    GroupStore store;
    store.put_group(groupCard(7, "seven"), {memberRow(1)});
    EXPECT_FALSE(store.change_card(8, [](auto& info) { info.__set_name("x"); }));
    EXPECT_FALSE(store.put_members(8, {memberRow(1)}));
    EXPECT_FALSE(store.remove_members(8, {1}));
    EXPECT_FALSE(store.change_member(7, 2, [](auto& member) { member.__set_nickName("x"); }));
    EXPECT_EQ(store.version(7), 0);
    EXPECT_FALSE(store.version(8));
    EXPECT_FALSE(store.member(7, 2));

    store.remove_group(7);
    EXPECT_FALSE(store.card(7));
    EXPECT_FALSE(store.members(7));
    EXPECT_FALSE(store.change_card(7, [](auto& info) { info.__set_name("x"); }));
    EXPECT_TRUE(store.cards().empty());
}

TEST(GroupStoreTest, AccountsFollowTheMemberRows) {
    GroupStore store;
    store.put_group(groupCard(7, "seven"), {memberRow(1), memberRow(2)});
    store.put_group(groupCard(5, "five"), {memberRow(1)});
    EXPECT_EQ(store.account_groups(1), (std::vector<std::int32_t>{7, 5}));
    EXPECT_EQ(store.account_groups(2), (std::vector<std::int32_t>{7}));
    EXPECT_TRUE(store.account_groups(3).empty());

    store.set_list_version(1, 40);
    store.remove_members(7, {1});
    EXPECT_EQ(store.account_groups(1), (std::vector<std::int32_t>{5}));
    EXPECT_EQ(store.list_version(1), 41);
    store.put_members(7, {memberRow(1)});
    EXPECT_EQ(store.account_groups(1), (std::vector<std::int32_t>{5, 7}));
    EXPECT_EQ(store.list_version(1), 42);
    store.change_member(7, 1, [](auto& member) { member.__set_memberAlias("a"); });
    EXPECT_EQ(store.list_version(1), 42) << "a row's change leaves the list as it was";

    store.remove_group(7);
    EXPECT_EQ(store.account_groups(1), (std::vector<std::int32_t>{5}));
    EXPECT_TRUE(store.account_groups(2).empty());

    // Storing a group again replaces its members, and with them the accounts that hold it.
    store.put_group(groupCard(5, "five again"), {memberRow(2)});
    EXPECT_TRUE(store.account_groups(1).empty());
    EXPECT_EQ(store.account_groups(2), (std::vector<std::int32_t>{5}));
    EXPECT_EQ(store.card(5)->name, "five again");
}

TEST(GroupStoreTest, CreatedGroupsTakeTheNextFreeNumberAndStartTheirLogWithEverything) {
    GroupStore store;
    store.put_group(groupCard(GroupStore::first_group_number, "taken"));
    const auto number = store.create_group(groupCard(0, "new"), {memberRow(1), memberRow(2)});
    EXPECT_EQ(number, GroupStore::first_group_number + 1);
    EXPECT_EQ(store.card(number)->groupNumber, number);
    EXPECT_EQ(describedGroup(store.changes_since(number, 0)), "v1 card=new members=1:user1;2:user2;");
    EXPECT_EQ(store.account_groups(2), (std::vector<std::int32_t>{number}));
    EXPECT_EQ(store.create_group(groupCard(0, "next"), {}), number + 1);

    store.clear();
    EXPECT_TRUE(store.cards().empty());
    EXPECT_TRUE(store.account_groups(1).empty());
    EXPECT_EQ(store.create_group(groupCard(0, "again"), {}), GroupStore::first_group_number);
}

TEST(GroupStoreTest, RefusalsAreKeptPerMethodAndGroup) {
    GroupStore store;
    store.refuse("getGroupInfo", 7, {500, "busy"});
    EXPECT_EQ(store.refusal("getGroupInfo", 7)->code, 500);
    EXPECT_FALSE(store.refusal("getGroupInfo", 8));
    EXPECT_FALSE(store.refusal("getGroupMembers", 7));
    store.allow("getGroupInfo", 7);
    EXPECT_FALSE(store.refusal("getGroupInfo", 7));
}

TEST(GroupStoreTest, UserListsKeepTheFirstOrderAndTheLatestDurationAndDieWithTheGroup) {
    GroupStore store;
    store.put_group(groupCard(7, "seven"), {memberRow(1)}, 2);
    EXPECT_TRUE(store.put_on_list(7, loopback::UserList::black, {4, 3}, 60));
    EXPECT_TRUE(store.put_on_list(7, loopback::UserList::black, {3, 5}, 90));
    EXPECT_TRUE(store.put_on_list(7, loopback::UserList::white, {8}));
    EXPECT_TRUE(store.take_off_list(7, loopback::UserList::black, {4, 9}));
    std::vector<std::string> black;
    for (const auto& entry : store.listed(7, loopback::UserList::black))
        black.push_back(std::to_string(entry.user) + ":" + std::to_string(entry.duration));
    EXPECT_EQ(black, (std::vector<std::string>{"3:90", "5:90"}));
    EXPECT_EQ(store.listed(7, loopback::UserList::white).size(), 1u);
    EXPECT_EQ(store.version(7), 2) << "lists are not part of the version sync";

    EXPECT_FALSE(store.put_on_list(8, loopback::UserList::black, {3}, 1));
    EXPECT_TRUE(store.remove_group(7));
    EXPECT_TRUE(store.listed(7, loopback::UserList::black).empty());
}

TEST(GroupStoreTest, AccountSettingsArePerAccountAndDefaultUntilChanged) {
    GroupStore store;
    store.put_group(groupCard(7, "seven"), {memberRow(1), memberRow(2)});
    EXPECT_TRUE(store.change_settings(7, 1, [](auto& settings) {
        settings.alias = "mine";
        settings.top_chat = true;
    }));
    EXPECT_EQ(store.settings(7, 1)->alias, "mine");
    EXPECT_TRUE(store.settings(7, 1)->top_chat);
    EXPECT_EQ(store.settings(7, 2)->alias, "");
    EXPECT_FALSE(store.settings(7, 2)->top_chat);
    EXPECT_FALSE(store.settings(8, 1));
    EXPECT_FALSE(store.change_settings(8, 1, [](auto&) {}));
}

}  // namespace
}  // namespace loopback_test
