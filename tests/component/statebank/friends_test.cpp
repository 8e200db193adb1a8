// The friend list over the real user list, and the friend groups over the real buddy and
// buddy_group tables of the user database.
#include <memory>

#include "interface/container_impl.h"
#include "statebank/buddies.h"
#include "statebank/users.h"
#include "statebank_fixture.h"

namespace {

using qel::glb::iuser_info;

class FriendList : public StatebankTest {
protected:
    qel::glb::ibuddy_mgr* friends() { return manager<qel::glb::ibuddy_mgr>(L"ibuddy_mgr"); }
    qel::glb::iuser_lst_mgr* users() { return manager<qel::glb::iuser_lst_mgr>(L"iuser_lst_mgr"); }

    static std::unique_ptr<statebank::user_info_impl> record(uint32_t id, const wchar_t* nickname,
                                                             const wchar_t* email = L"") {
        auto made = std::make_unique<statebank::user_info_impl>();
        made->user_id = id;
        made->nickname->assign(nickname);
        made->email->assign(email);
        return made;
    }
    std::wstring nickname(uint32_t id) {
        held<qel::kx::istr> text;
        return friends()->GetNickname(id, &text.object) ? text.object->c_str() : L"<none>";
    }
    std::wstring cached(uint32_t id, qel::kx::istr* iuser_info::*field) {
        iuser_info* known = users()->find_user(id, false, false);
        return known ? (known->*field)->c_str() : L"<none>";
    }
};

TEST_F(FriendList, AddingTwiceKeepsOneEntryWithTheSecondRecord) {
    ASSERT_TRUE(friends()->AddFriend(7, record(7, L"first", L"a@x").get()));
    ASSERT_TRUE(friends()->AddFriend(7, record(7, L"second", L"b@x").get()));
    EXPECT_EQ(friends()->get_friend_count(), 1u);
    EXPECT_EQ(nickname(7), L"second");
    EXPECT_EQ(cached(7, &iuser_info::email), L"b@x");  // the user list was overwritten
    friends()->UpdateFriend(7, record(7, L"third", L"c@x").get());
    EXPECT_EQ(nickname(7), L"third");
    EXPECT_EQ(cached(7, &iuser_info::email), L"c@x");
    ASSERT_TRUE(friends()->AddFriend(8, record(8, L"").get()));
    EXPECT_EQ(nickname(8), L"");  // known with an empty nickname
}

TEST_F(FriendList, RefusesIdZeroAndNullRecords) {
    const auto any = record(5, L"n");
    EXPECT_FALSE(friends()->AddFriend(0, any.get()));
    EXPECT_FALSE(friends()->AddFriend(5, nullptr));
    friends()->UpdateFriend(5, nullptr);
    friends()->RemoveFriend(0);
    EXPECT_FALSE(friends()->FindFriend(0));
    EXPECT_FALSE(friends()->UpdateByname(0, L"x"));
    EXPECT_EQ(friends()->get_friend_count(), 0u);
    EXPECT_EQ(users()->find_user(5, false, false), nullptr);
    EXPECT_EQ(host_.log.count(L"buddy_mgr_impl::AddFriend(): param invalid"), 2);
    EXPECT_EQ(host_.log.count(L"buddy_mgr_impl::UpdateFriend(): param invalid"), 1);
}

TEST_F(FriendList, MembershipIsTheMapsAloneWhileRecordsComeFromTheUserList) {
    ASSERT_TRUE(friends()->AddFriend(9, record(9, L"nine").get()));
    users()->remove_user(9);
    EXPECT_TRUE(friends()->FindFriend(9));  // never asks the user list
    held<iuser_info> copy;
    EXPECT_FALSE(friends()->FindFriend(9, &copy.object));
    users()->update_user(record(9, L"nine").get(), true);
    ASSERT_TRUE(friends()->FindFriend(9, &copy.object));
    EXPECT_STREQ(copy.object->nickname->c_str(), L"nine");

    // UpdateByname: a stranger is refused and the user list untouched; a friend gets the alias.
    users()->update_user(record(10, L"stranger").get(), true);
    EXPECT_FALSE(friends()->UpdateByname(10, L"alias"));
    EXPECT_EQ(cached(10, &iuser_info::byname), L"");
    EXPECT_TRUE(friends()->UpdateByname(9, L"alias"));
    EXPECT_EQ(cached(9, &iuser_info::byname), L"alias");

    friends()->RemoveFriend(10);
    friends()->clear_buddy_list();
    EXPECT_EQ(friends()->get_friend_count(), 0u);
    EXPECT_EQ(cached(9, &iuser_info::nickname), L"nine");  // records stay in the user list
}

class FriendGroups : public StatebankTest {
protected:
    static std::unique_ptr<qel::kx::ivec_str_impl> list(std::initializer_list<const wchar_t*> items) {
        auto made = std::make_unique<qel::kx::ivec_str_impl>();
        for (const wchar_t* item : items) made->push_back(item);
        return made;
    }
    static std::wstring joined(qel::kx::ivec_str* items) {
        std::wstring text;
        for (items->move_first(); !items->is_end(); items->move_next())
            text += items->get() + std::wstring(L" ");
        items->release();
        return text;
    }
    static std::wstring names(qel::glb::ibuddy_group_mgr& groups, bool sort) {
        qel::kx::ivec_str* out = nullptr;
        return groups.get_groups(&out, sort) ? joined(out) : L"<failed>";
    }
    static std::wstring members(qel::glb::ibuddy_group_mgr& groups, const wchar_t* name) {
        qel::kx::ivec_str* out = nullptr;
        return groups.get_group_members(&out, name) ? joined(out) : L"<none>";
    }

    statebank::buddy_group_mgr_impl groups;
};

TEST_F(FriendGroups, EditsFollowTheirRules) {
    EXPECT_FALSE(groups.add_group(L"", 1, nullptr));
    ASSERT_TRUE(groups.add_group(L"work", 3, list({L"7", L"8"}).get()));
    EXPECT_FALSE(groups.add_group(L"work", 4, list({L"9"}).get()));  // existing: members and id stay
    EXPECT_EQ(members(groups, L"work"), L"7 8 ");
    EXPECT_EQ(groups.get_group_id(L"work"), 3);
    ASSERT_TRUE(groups.add_group(L"empty", 3, nullptr));
    EXPECT_EQ(groups.get_group_member_count(L"empty"), 0u);

    EXPECT_FALSE(groups.add_member(L"work", L"7"));  // one copy stays
    EXPECT_TRUE(groups.add_member(L"work", L"9"));
    EXPECT_FALSE(groups.add_member(L"nowhere", L"9"));
    EXPECT_TRUE(groups.has_member(L"work", L"9"));
    EXPECT_TRUE(groups.remove_member(L"work", L"8"));
    EXPECT_FALSE(groups.remove_member(L"work", L"8"));
    EXPECT_EQ(members(groups, L"work"), L"7 9 ");

    held<qel::kx::istr> name;
    ASSERT_TRUE(groups.get_group_name(3, &name.object));
    EXPECT_STREQ(name.object->c_str(), L"empty");  // shared id: the name that sorts first
    EXPECT_EQ(groups.get_group_id(L"missing"), -1);

    EXPECT_TRUE(groups.update_group(L"work", nullptr));
    EXPECT_EQ(members(groups, L"work"), L"");
    EXPECT_FALSE(groups.update_group(L"missing", nullptr));
    EXPECT_TRUE(groups.remove_group(L"missing"));
    EXPECT_TRUE(groups.remove_group(L"work"));
    EXPECT_FALSE(groups.has_group(L"work"));
    EXPECT_EQ(groups.get_group_id(L"work"), -1);
}

TEST_F(FriendGroups, DisplayOrderPutsTheSystemGroupFirst) {
    for (const wchar_t* name : {L"Zeta", L"Alpha", L"My friends", L"beta"})
        groups.add_group(name, 1, nullptr);
    // The language text of the system group is empty while no language file is read.
    EXPECT_EQ(names(groups, false), L"Alpha My friends Zeta beta ");
    EXPECT_EQ(names(groups, true), L"Alpha My friends Zeta beta ");
    statebank::buddy_group_mgr_impl named([] { return std::wstring(L"My friends"); });
    for (const wchar_t* name : {L"Zeta", L"Alpha", L"My friends", L"beta"}) named.add_group(name, 1, nullptr);
    EXPECT_EQ(names(named, false), L"Alpha My friends Zeta beta ");
    EXPECT_EQ(names(named, true), L"My friends Alpha Zeta beta ");
}

TEST_F(FriendGroups, SaveClearLoadRestoresEveryGroup) {
    ASSERT_TRUE(groups.add_group(L"同事", 2, list({L"7", L"8"}).get()));
    ASSERT_TRUE(groups.add_group(L"family", 5, list({L"9"}).get()));
    ASSERT_TRUE(groups.add_group(L"nobody", 6, nullptr));
    groups.save();
    EXPECT_EQ(user_rows("select group_id, group_name from buddy_group order by group_id", 2),
              "2|同事\n5|family\n6|nobody\n");
    groups.clear();
    EXPECT_FALSE(groups.has_group(L"family"));
    groups.load();
    EXPECT_EQ(names(groups, false), L"family nobody 同事 ");
    EXPECT_EQ(members(groups, L"同事"), L"7 8 ");
    EXPECT_EQ(members(groups, L"family"), L"9 ");
    EXPECT_EQ(groups.get_group_id(L"nobody"), 6);
}

TEST_F(FriendGroups, ASaveWhoseInsertFailsKeepsTheOldRows) {
    ASSERT_TRUE(groups.add_group(L"family", 5, list({L"9"}).get()));
    groups.save();
    const std::string before = user_rows("select user_id, group_name from buddy order by user_id", 2);
    ASSERT_EQ(before, "9|family\n");
    // A friend stored in two groups breaks the table's one-row-per-friend key.
    ASSERT_TRUE(groups.add_group(L"work", 3, list({L"7", L"9"}).get()));
    groups.save();
    EXPECT_EQ(user_rows("select user_id, group_name from buddy order by user_id", 2), before);
    EXPECT_EQ(user_rows("select group_id, group_name from buddy_group", 2), "5|family\n");
    EXPECT_EQ(host_.log.count(L"buddy_group_mgr_impl::save() failed"), 1);
}

TEST(FriendGroupRecord, CopiesComparesAndResets) {
    statebank::buddy_group_info_impl record;
    EXPECT_EQ(record.iid(), 2006);
    record.group_name->assign(L"g");
    record.group_value = 1;
    record.group_count1 = 2;
    record.group_count2 = 3;
    held<qel::glb::ibuddy_group_info> copy;
    ASSERT_TRUE(record.clone(&copy.object));
    EXPECT_TRUE(record.same_name(copy.object));
    EXPECT_EQ(copy.object->group_count2, 3);
    copy.object->reset_counts();
    EXPECT_EQ(copy.object->group_value, 1);
    EXPECT_EQ(copy.object->group_count1 + copy.object->group_count2, 0);
    copy.object->reset();
    EXPECT_FALSE(record.same_name(copy.object));
    EXPECT_FALSE(record.copy_from(nullptr));
}

}  // namespace
