// The groups the program writes back when it stops and reads when it starts: made, renamed and
// removed groups come back as the service left them; the seeded groups carry a setting for each
// option a group card shows.
#include "peers/loopback/stored_groups.h"

#include <gtest/gtest.h>

#include "peers/loopback/demo_seed.h"

namespace loopback_test {
namespace {

namespace group_rpc = loopback::group_rpc;

group_rpc::GroupInfo card_of(std::int32_t number, const std::string& name) {
    group_rpc::GroupInfo card;
    card.groupNumber = number;
    card.__set_name(name);
    return card;
}

std::vector<group_rpc::GroupMember> rows_of(std::initializer_list<std::int32_t> users) {
    std::vector<group_rpc::GroupMember> rows;
    for (const std::int32_t user : users) {
        group_rpc::GroupMember row;
        row.userMember = user;
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::int32_t> users_of(const loopback::GroupStore& groups, std::int32_t number) {
    std::vector<std::int32_t> users;
    for (const auto& row : groups.members(number).value_or(std::vector<group_rpc::GroupMember>()))
        users.push_back(row.userMember);
    return users;
}

TEST(StoredGroups, TheGroupsAServiceLeftComeBackWithTheirCardsAndMembers) {
    loopback::ServiceStore store;
    loopback::GroupStore before;
    loopback::store_group(store, card_of(80001, "first"), rows_of({1, 2}));
    loopback::store_group(store, card_of(80002, "second"), rows_of({2}));
    loopback::load_groups(store, before);
    const std::int32_t made = before.create_group(card_of(0, "made"), rows_of({3, 1}));
    ASSERT_TRUE(before.change_card(80001, [](group_rpc::GroupInfo& card) { card.__set_name("renamed"); }));
    ASSERT_TRUE(before.remove_group(80002));
    ASSERT_TRUE(before.remove_members(80001, {2}));
    ASSERT_TRUE(loopback::save_groups(store, before));

    loopback::GroupStore after;
    loopback::load_groups(store, after);
    const auto cards = after.cards();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].groupNumber, 80001);
    EXPECT_EQ(cards[0].name, "renamed");
    EXPECT_EQ(cards[1].groupNumber, made);
    EXPECT_EQ(cards[1].name, "made");
    EXPECT_EQ(users_of(after, 80001), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(users_of(after, made), (std::vector<std::int32_t>{3, 1}));
    EXPECT_FALSE(after.card(80002));
    EXPECT_EQ(after.account_groups(2), std::vector<std::int32_t>{});
    EXPECT_EQ(after.account_groups(1), (std::vector<std::int32_t>{80001, made}));
}

// A group card's settings page shows a choice for each of these: a seeded group that left one
// unset would show none.
TEST(StoredGroups, TheSeededGroupsCarryTheirJoinAndPublicSettings) {
    loopback::ServiceStore store;
    ASSERT_EQ(loopback::seed_demo(store, [](std::size_t) { return std::string("secret-of-a-demo"); }).status,
              loopback::SeedResult::Status::seeded);
    loopback::GroupStore groups;
    loopback::load_groups(store, groups);
    const auto cards = groups.cards();
    ASSERT_FALSE(cards.empty());
    for (const auto& card : cards) {
        SCOPED_TRACE(card.name);
        EXPECT_TRUE(card.__isset.identityVerification);
        EXPECT_GE(static_cast<int>(card.identityVerification), 0);
        EXPECT_TRUE(card.__isset.attribute);
        EXPECT_GE(static_cast<int>(card.attribute), 0);
        EXPECT_TRUE(card.__isset.openInvitation);
        EXPECT_GE(static_cast<int>(card.openInvitation), 0);
    }
}

}  // namespace
}  // namespace loopback_test
