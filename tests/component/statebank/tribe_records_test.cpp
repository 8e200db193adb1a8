// The group (tribe) records: start values, members, copies and member names.
#include "statebank/tribe_records.h"

#include "bridge_facades.h"
#include "statebank/users.h"
#include "statebank_fixture.h"

namespace {

using qel::glb::itribe_info;
using qel::glb::itribe_member_info;

class TribeRecords : public StatebankTest {
protected:
    // A new record of that interface name from the module, as the facade hands them out.
    template <class T>
    T* made(const wchar_t* name) {
        void* out = nullptr;
        EXPECT_TRUE(bank_->query_interface(&out, name)) << name;
        return static_cast<T*>(out);
    }
    static held<itribe_member_info> member(uint32_t id, const wchar_t* nick, const wchar_t* alias,
                                           int32_t role = 0) {
        held<itribe_member_info> record{new statebank::tribe_member_info};
        record.object->user_id = id;
        record.object->nick_name->assign(nick);
        record.object->member_alias->assign(alias);
        record.object->member_identity = role;
        return record;
    }
    qel::glb::iuser_lst_mgr* users() { return manager<qel::glb::iuser_lst_mgr>(L"iuser_lst_mgr"); }
};

TEST_F(TribeRecords, NewRecordsStartWithTheirValuesAndAreNewEachTime) {
    held<itribe_info> group{made<itribe_info>(L"itribe_info")};
    held<itribe_info> other;
    qel::glb::ipemo_op* facade = nullptr;
    void* out = nullptr;
    ASSERT_TRUE(bank_->query_interface(&out, L"ipemo_op"));
    facade = static_cast<qel::glb::ipemo_op*>(out);
    ASSERT_TRUE(facade->create_tribe_info(&other.object));
    ASSERT_NE(group.object, nullptr);
    EXPECT_NE(group.object, other.object);
    EXPECT_EQ(group.object->tribe_id, UINT32_MAX);
    EXPECT_EQ(group.object->owner_id, UINT32_MAX);
    EXPECT_EQ(group.object->tribe_type, -1);
    EXPECT_EQ(group.object->tribe_reminder, 1);
    EXPECT_EQ(group.object->join_notify_state, 1);
    EXPECT_EQ(group.object->leave_notify_state, 0);
    EXPECT_EQ(group.object->get_member_count(), 0);
    held<itribe_member_info> one;
    ASSERT_TRUE(facade->create_tribe_member_info(&one.object));
    EXPECT_EQ(one.object->forbid_type, -1);
}

TEST_F(TribeRecords, AddingMembersFollowsTheReplaceFlag) {
    statebank::tribe_info group;
    statebank::user_info_impl user;
    user.user_id = 31;
    user.nickname->assign(L"from user");
    EXPECT_FALSE(group.add_member_info(31, nullptr, &user, false));  // refused, but the user is stored
    EXPECT_EQ(host_.log.count(L"tribe_info::add_member_info() add_member_info_i failed! id=31"), 1);
    EXPECT_NE(users()->find_user(31, false, false), nullptr);

    EXPECT_TRUE(group.add_member_info(31, member(31, L"first", L"").object, nullptr, false));
    EXPECT_TRUE(group.add_member_info(31, member(31, L"second", L"").object, nullptr, false));
    EXPECT_STREQ(group.find_member(31)->nick_name->c_str(), L"first");
    EXPECT_TRUE(group.add_member_info(31, member(31, L"third", L"", 2).object, nullptr, true));
    EXPECT_STREQ(group.find_member(31)->nick_name->c_str(), L"third");
    int32_t role = -5;
    EXPECT_TRUE(group.get_member_role(31, &role));
    EXPECT_EQ(role, 2);
    EXPECT_FALSE(group.get_member_role(99, &role));
    EXPECT_EQ(role, 0);
    EXPECT_TRUE(group.has_member(31));
    EXPECT_TRUE(group.remove_member(31));
    EXPECT_FALSE(group.remove_member(31));
    EXPECT_EQ(group.find_member(31), nullptr);
}

TEST_F(TribeRecords, CopiesOwnTheirMembers) {
    statebank::tribe_info group;
    group.tribe_id = 500;
    group.tribe_name->assign(L"项目组");
    group.extra_2 = 2;
    group.reminder_strategy = 3;
    group.join_notify_state = 4;
    group.leave_notify_state = 5;
    group.black_list = {3, 4};
    group.add_member_info(8, member(8, L"eight", L"").object, nullptr, false);
    held<itribe_info> copy;
    ASSERT_TRUE(group.clone(&copy.object));
    EXPECT_EQ(copy.object->tribe_id, 500u);
    EXPECT_STREQ(copy.object->tribe_name->c_str(), L"项目组");
    // The server's settings travel with the copy the tribe manager stores.
    EXPECT_EQ(copy.object->extra_2, 2);
    EXPECT_EQ(copy.object->reminder_strategy, 3);
    EXPECT_EQ(copy.object->join_notify_state, 4);
    EXPECT_EQ(copy.object->leave_notify_state, 5);
    EXPECT_TRUE(copy.object->is_in_list_a(4));
    EXPECT_FALSE(copy.object->is_in_list_b(4));
    copy.object->find_member(8)->nick_name->assign(L"changed");
    EXPECT_STREQ(group.find_member(8)->nick_name->c_str(), L"eight");
    EXPECT_FALSE(group.copy_from(nullptr));

    statebank::tribe_info other;
    other.add_member_info(9, member(9, L"nine", L"").object, nullptr, false);
    EXPECT_TRUE(group.swap_members(other.members));
    EXPECT_TRUE(group.has_member(9));
    EXPECT_FALSE(group.has_member(8));
    EXPECT_TRUE(other.has_member(8));
    EXPECT_TRUE(group.clear_members());
    EXPECT_EQ(group.get_member_count(), 0);
}

TEST_F(TribeRecords, MemberNamesFallBackInOrder) {
    statebank::tribe_info group;
    group.tribe_type = 0;
    group.add_member_info(1, member(1, L"nick", L"alias").object, nullptr, false);
    group.add_member_info(2, member(2, L"nick", L"").object, nullptr, false);
    group.add_member_info(3, member(3, L"", L"").object, nullptr, false);
    statebank::user_info_impl user;
    user.user_id = 3;
    user.nickname->assign(L"listed");
    users()->update_user(&user, true);
    user.user_id = 4;
    users()->update_user(&user, true);
    const struct {
        int32_t type;
        uint32_t id;
        const wchar_t* name;
    } cases[] = {
        {0, 1, L"alias"}, {0, 2, L"nick"},   {0, 3, L"listed"},
        {3, 3, L"3"},     {3, 4, L"listed"},  // not a member: the user list's name
        {3, 77, L"77"},
    };
    for (const auto& c : cases) {
        group.tribe_type = c.type;
        EXPECT_EQ(group.GetTribeMemberName(c.id, false), c.name) << c.type << "/" << c.id;
    }
    EXPECT_EQ(host_.log.count(L"find_member failed, memberId=77!"), 1);
}

TEST_F(TribeRecords, NamelessMembersOfOtherGroupsAreAskedOfTheBridgeOnlyWhenFetching) {
    recording_group_facade groups;
    recording_user_facade people;
    answer_bridge(host_, groups, people);
    statebank::tribe_info group;
    group.tribe_id = 900;
    group.tribe_type = 3;
    group.add_member_info(7, member(7, L"", L"").object, nullptr, false);
    EXPECT_EQ(group.GetTribeMemberName(7, false), L"7");
    EXPECT_TRUE(groups.members.empty());
    EXPECT_EQ(group.GetTribeMemberName(7, true), L"7");
    EXPECT_EQ(groups.members, (std::vector<std::pair<uint32_t, uint32_t>>{{900, 7}}));
    group.tribe_type = 0;  // an ordinary group asks the user list, which asks for the profile
    EXPECT_EQ(group.GetTribeMemberName(7, true), L"7");
    EXPECT_EQ(groups.members.size(), 1u);
    EXPECT_EQ(people.users, std::vector<uint32_t>{7});
}

}  // namespace
