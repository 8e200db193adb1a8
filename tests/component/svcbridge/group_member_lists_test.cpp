// The group read answers over the real global data: cards and member lists into the tribe
// manager, member names into the user list, and the follow-up requests they start.

#include <gtest/gtest.h>

#include "interface/event_ids.h"
#include "real_group_data.h"
#include "svcbridge/group_change_count.h"
#include "svcbridge/group_service_handler.h"

namespace svcbridge_test {
namespace {

namespace ev = qel::kx::events;
using qel::pub::GroupServiceHandler;
using qel::pub::groupChangeCount;
using qel::pub::MakeParamList;
using H = GroupServiceHandler;

// The expected request texts and events below spell this number out as 77, so they have to change
// with it.
constexpr uint32_t kGroup = 77;

// The answer names kGroup whatever group the request was for; a test that asks for another group
// thereby shows which of the two numbers the handler files the members under.
std::shared_ptr<H::GroupMembersResult> membersAnswer(
    std::initializer_list<parlo::types::GroupMember> members) {
    auto result = withCode<H::GroupMembersResult>(200);
    result->groupNumber = kGroup;
    result->result.assign(members);
    return result;
}

std::shared_ptr<H::GetGroupInfoResult> cardAnswer(uint32_t group, const wchar_t* name) {
    auto result = withCode<H::GetGroupInfoResult>(200);
    result->groupInfo.groupNumber = group;
    result->groupInfo.name = name;
    result->groupInfo.groupType = parlo::types::GroupType::GROUP_TYPE_INNER;
    // Deliberately unlike the number of members listed in the tests, so the card's count and the
    // cached list's own count cannot be mistaken for each other.
    result->groupInfo.numbers = 12;
    return result;
}

class GroupMemberLists : public RealGroupData {};

// The list arrives before any card, so the handler has to create the group itself. The stub counts
// as complete in members but not in card, and that is what later stops the card from asking for
// the members again.
TEST_F(GroupMemberLists, AnUncachedGroupGetsACompleteStubAndOneCardRequestAndTheCardKeepsTheMembers) {
    answer(&H::OnGetGroupMembers, MakeParamList(kGroup, uint32_t{0}),
           membersAnswer({sdkMember(5, L"Five"), sdkMember(6, L"Six")}));
    qel::glb::itribe_info* stub = cached(kGroup);
    ASSERT_NE(stub, nullptr);
    EXPECT_EQ(stub->tribe_id, kGroup);
    EXPECT_EQ(stub->card_loaded, 0);
    EXPECT_STREQ(stub->tribe_name->c_str(), L"");
    EXPECT_TRUE(stub->get_full_flag());
    EXPECT_EQ(stub->get_member_count(), 2);
    // One request for the card of group 77, with the flag 1 that the card's answer below is given
    // back with.
    EXPECT_EQ(followUps.calls(), (std::vector<std::wstring>{L"GetGroupInfo(77,1)"}));
    EXPECT_EQ(
        posted(),
        (std::vector<std::vector<intptr_t>>{{0, ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS, 77, 0}}));

    // The card that was asked for arrives: the members stay and nothing asks for them again.
    answer(&H::OnGetGroupInfo, MakeParamList(kGroup, int32_t{1}, groupChangeCount(kGroup)),
           cardAnswer(kGroup, L"Seventy-seven"));
    // Looked up again instead of going through `stub`, so the checks hold whether the card updates
    // that record or puts another in its place.
    qel::glb::itribe_info* group = cached(kGroup);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->card_loaded, 1);
    EXPECT_STREQ(group->tribe_name->c_str(), L"Seventy-seven");
    // Two separate counts: 12 is what the card states, 2 is how many members the list brought.
    EXPECT_EQ(group->member_count, 12);
    EXPECT_EQ(group->get_member_count(), 2);
    EXPECT_TRUE(group->has_member(5));
    EXPECT_TRUE(group->get_full_flag());
    // Still the single request from before: the card started none.
    EXPECT_EQ(followUps.calls().size(), 1u);
    EXPECT_EQ(posted().back(), (std::vector<intptr_t>{3, ev::EVT_GROUP_INFO_CHANGED, 77, 0}));
}

// Of members 5, 6 and 7 only 5 and 7 come without a name, so two single requests follow, in the
// order of the list. Member 5 is stored at once with an empty name rather than held back until its
// own answer.
TEST_F(GroupMemberLists, MembersWithoutANicknameAreStoredEmptyAndFetchedOneByOne) {
    cacheGroup(kGroup, 0);
    answer(&H::OnGetGroupMembers, MakeParamList(kGroup, uint32_t{0}),
           membersAnswer({sdkMember(5, L""), sdkMember(6, L"Six"), sdkMember(7, L"")}));
    ASSERT_NE(cached(kGroup)->find_member(5), nullptr);
    EXPECT_STREQ(cached(kGroup)->find_member(5)->nick_name->c_str(), L"");
    EXPECT_EQ(followUps.calls(),
              (std::vector<std::wstring>{L"GetGroupMember(77,5)", L"GetGroupMember(77,7)"}));
    EXPECT_EQ(log->count(L"GroupServiceHandler::OnGetGroupMembers(): group[77], member[5], nickName empty"),
              1);

    // The single member's answer replaces the record it had.
    auto one = withCode<H::GroupMemberResult>(200);
    // The last argument is the identity, which shows that the later answer replaces more than the
    // name.
    one->result = sdkMember(5, L"Found", 1);
    answer(&H::OnGetGroupMember, MakeParamList(kGroup, uint32_t{5}), one);
    EXPECT_STREQ(cached(kGroup)->find_member(5)->nick_name->c_str(), L"Found");
    EXPECT_EQ(cached(kGroup)->find_member(5)->member_identity, 1);
    // A single member's event carries the group and then the user.
    EXPECT_EQ(posted().back(), (std::vector<intptr_t>{0, ev::EVT_GET_GROUP_MEMBER_SUCCESS, 77, 5}));
}

TEST_F(GroupMemberLists, AKnownNameGivesWayToTheMembersNicknameOnlyInOrdinaryGroups) {
    struct Case {
        int32_t type;
        std::wstring known;
        std::wstring expected;
    };
    const Case cases[] = {
        {0, L"Known", L"Listed"},  // an ordinary group: the member's nickname wins
        {1, L"Known", L"Known"},   // an internal group keeps the name the client knows
        {3, L"Known", L"Known"},   // so does a department group
        {3, L"", L"Listed"},       // unless it knows none
    };
    // Each case has a group and a user of its own, 100 with 1100 up to 103 with 1103, so a name
    // learned in one case cannot decide the next.
    uint32_t group = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const uint32_t user = group + 1000;
        // An empty `known` means the user is not entered at all, which is the case where the
        // listed name is taken even in a department group.
        if (!c.known.empty()) knowUser(user, c.known);
        cacheGroup(group, c.type);
        auto result = membersAnswer({sdkMember(user, L"Listed")});
        answer(&H::OnGetGroupMembers, MakeParamList(group, uint32_t{0}), result);
        // The rule concerns the user list only. The group's own member record, checked next, takes
        // the listed nickname in every case.
        EXPECT_EQ(nicknameOf(user), c.expected);
        EXPECT_STREQ(cached(group)->find_member(user)->nick_name->c_str(), L"Listed");
        ++group;
    }
}

// The failure comes first, while there are still two members it could wrongly drop. The success
// that follows carries an empty list, which is a valid answer: it removes both and marks the list
// complete.
TEST_F(GroupMemberLists, AnEmptyListEmptiesACachedGroupAndAFailureLeavesIt) {
    cacheGroup(kGroup, 0, {{5, L"Five"}, {6, L"Six"}}, false);
    answer(&H::OnGetGroupMembers, MakeParamList(kGroup, uint32_t{0}),
           withCode<H::GroupMembersResult>(1502, L"refused"));
    EXPECT_EQ(cached(kGroup)->get_member_count(), 2);
    answer(&H::OnGetGroupMembers, MakeParamList(kGroup, uint32_t{0}), membersAnswer({}));
    EXPECT_EQ(cached(kGroup)->get_member_count(), 0);
    EXPECT_TRUE(cached(kGroup)->get_full_flag());
    // The group is already cached and no member lacks a name, so there is nothing to ask for.
    EXPECT_TRUE(followUps.calls().empty());
    EXPECT_EQ(posted(), (std::vector<std::vector<intptr_t>>{
                            {0, ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED, 77, 0},
                            {0, ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS, 77, 0}}));
}

TEST_F(GroupMemberLists, ACardAsksForTheMembersOnlyWhenAskedAndTheListIsIncomplete) {
    struct Case {
        int32_t flag;
        bool complete;
        std::vector<std::wstring> requests;
    };
    const Case cases[] = {
        {0, false, {}},
        {1, true, {}},
        {1, false, {L"GetGroupMembers(77,0)"}},
    };
    for (const Case& c : cases) {
        // The same group is cached anew for each case with one member and the completeness the
        // case needs.
        cacheGroup(kGroup, 0, {{5, L"Five"}}, c.complete);
        // The recorded requests add up over the loop, so only those after this mark belong to the
        // current case.
        const size_t already = followUps.calls().size();
        answer(&H::OnGetGroupInfo, MakeParamList(kGroup, c.flag, groupChangeCount(kGroup)),
               cardAnswer(kGroup, L""));
        const auto calls = followUps.calls();
        EXPECT_EQ(std::vector<std::wstring>(calls.begin() + static_cast<long>(already), calls.end()),
                  c.requests);
        // The card alone changes no members, even where it asks for the list.
        EXPECT_EQ(cached(kGroup)->get_member_count(), 1);
    }
    // An empty card text empties the cached one; a failure names the requested group.
    EXPECT_STREQ(cached(kGroup)->tribe_name->c_str(), L"");
    // This answer has no group filled in, so the 999 in the event can only come from the request's
    // parameters.
    answer(&H::OnGetGroupInfo, MakeParamList(uint32_t{999}, int32_t{1}, groupChangeCount(999)),
           withCode<H::GetGroupInfoResult>(404));
    EXPECT_EQ(posted().back(), (std::vector<intptr_t>{0, ev::EVT_GET_GROUP_INFO_RESULT, 999, 0}));
}

// Group 5 is cached but not in the answer, so its disappearance shows a replacement and not a
// merge.
TEST_F(GroupMemberLists, TheUsersGroupListReplacesTheCacheAndAFailureKeepsIt) {
    cacheGroup(5, 0, {{7, L"Seven"}});
    auto groups = withCode<H::UserGroupsResult>(200);
    for (uint32_t number : {77u, 78u, 79u}) {
        parlo::types::GroupInfo card;
        card.groupNumber = number;
        card.name = L"G" + std::to_wstring(number);
        groups->result.push_back(card);
    }
    answer(&H::OnGetUserGroups, {}, groups);
    EXPECT_EQ(tribes()->get_tribe_count(), 3);
    EXPECT_EQ(cached(5), nullptr);
    EXPECT_STREQ(cached(78)->tribe_name->c_str(), L"G78");
    // The list brings cards without members, so a group from it is not complete yet.
    EXPECT_FALSE(cached(78)->get_full_flag());
    EXPECT_EQ(tribes()->get_list_state(), 1);

    answer(&H::OnGetUserGroups, {}, withCode<H::UserGroupsResult>(60100));
    EXPECT_EQ(tribes()->get_tribe_count(), 3);
    // The state is 1 after a list that arrived and 2 after one that failed, though the three
    // groups are still there.
    EXPECT_EQ(tribes()->get_list_state(), 2);
    EXPECT_EQ(posted(), (std::vector<std::vector<intptr_t>>{{0, ev::EVT_GET_USER_GROUPS_SUCCESS, 0, 0},
                                                            {0, ev::EVT_GET_USER_GROUPS_FAILED, 0, 0}}));
}

}  // namespace
}  // namespace svcbridge_test
