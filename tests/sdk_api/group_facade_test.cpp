// The group facade against the loopback's group and notification services: what each converting
// call sends, and which equal calls join a running request.
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "group_command_test_support.h"
#include "parlo/service/group.h"

namespace clients_test {
namespace {

using parlo::service::Group;
namespace result = parlo::service::result;
namespace types = parlo::types;

// A facade callback is a plain function: each test points it at its own deliveries.
Deliveries* inbox = nullptr;

// Tests pass this without template arguments: the callback type of the facade function being
// called selects R. The pointer above must already lead to a fixture's deliveries when a result
// arrives, which SetUp arranges before a test body can start a request.
template <class R>
void toInbox(std::uint32_t reqid, std::shared_ptr<R> record) {
    inbox->callback()(reqid, std::move(record));
}

class GroupFacadeTest : public GroupCommandsTest {
protected:
    void SetUp() override {
        GroupCommandsTest::SetUp();
        // The base SetUp has finished by now, so the deliveries are ready before the callbacks are
        // pointed at them.
        inbox = &deliveries;
    }
    void TearDown() override {
        inbox = nullptr;
        GroupCommandsTest::TearDown();
    }

    // A change of an earlier case may still be stored after its callback: the cases share the
    // local rows and start from a clean record of calls and deliveries.
    void forgetCalls() {
        store().clear();
        deliveries.clear();
    }

    // The calls the services received, as "method(arguments)".
    static std::vector<std::string> sentCalls() {
        // Calls keep the order in which the store lists them, and the arguments are the store's
        // own text. AddWhitelist with the users 9 and 3 reads back as
        // "addWhitelist(groupNumber=300,reqUserNumberList=9 3)".
        std::vector<std::string> calls;
        for (const auto& call : store().calls()) calls.push_back(call.method + "(" + call.arguments + ")");
        return calls;
    }
};

// The expected strings below spell these two out as 300 and 6001, so a change of the fixture's
// constants has to be carried into them.
constexpr std::uint32_t group = GroupCommandsTest::local;
constexpr std::uint32_t user = GroupCommandsTest::member;

// One row of the conversion test: the call returns the request id of the facade function, and the
// expected text is the complete list of what the service may have received for it.
struct Sent {
    const char* name;
    std::function<std::uint32_t()> call;
    std::string expected;
};

// Runs the rows one after another against the same local rows, so their order matters: the calls
// that remove a member and dissolve group 300 stand near the end, and the quit after them uses
// group 301. The facade's parameter order can differ from the request's: RefuseGroupInviteUser
// takes user 7 before group 100, yet the service sees groupNumber=100 first, just as for
// AcceptGroupInviteUser, which takes the group first.
TEST_F(GroupFacadeTest, EachConvertingCallSendsItsArgumentsInTheRequestsOrder) {
    const Sent cases[] = {
        {"GetUserTalkStatusGroup", [] { return Group::GetUserTalkStatusGroup(group, user, toInbox); },
         "getUserTalkStatusGroup(groupNumber=300,reqUserNumber=6001)"},
        {"GetGroupConversationPermission",
         [] { return Group::GetGroupConversationPermission(group, toInbox); },
         "getGroupConversationPermission(groupNumber=300)"},
        {"GetGroupNoticeSets", [] { return Group::GetGroupNoticeSets(group, toInbox); },
         "getGroupNoticeSetsResult(groupNumber=300)"},
        {"SearchGroup", [] { return Group::SearchGroup(L"t\u00e9am", toInbox); },
         "searchGroup(searchKey=t\xC3\xA9"
         "am)"},
        {"AddGroup",
         [] {
             // Booleans go out as 1 and 0, and the members are joined by spaces in the order
             // given. The next row has no members and expects an empty value after "userNumbers=",
             // not a missing argument.
             return Group::AddGroup(L"t\u00e9am", true, 77, false, L"av", {user, 6002u}, toInbox);
         },
         "addGroup(groupName=t\xC3\xA9"
         "am,internal=1,enterId=77,openInvitation=0,avatar=av,userNumbers=6001 6002)"},
        {"AddGroup empty members", [] { return Group::AddGroup(L"solo", false, 0, true, L"", {}, toInbox); },
         "addGroup(groupName=solo,internal=0,enterId=0,openInvitation=1,avatar=,userNumbers=)"},
        {"EditGroupName", [] { return Group::EditGroupName(group, L"n\u00e9w", toInbox); },
         "editGroupName(groupNumber=300,groupName=n\xC3\xA9"
         "w)"},
        {"EditGroupSynopsis", [] { return Group::EditGroupSynopsis(group, L"syn", toInbox); },
         "editGroupSynopsis(groupNumber=300,synopsis=syn)"},
        {"EditGroupBulletin", [] { return Group::EditGroupBulletin(group, L"bul", toInbox); },
         "editGroupBulletin(groupNumber=300,bulletin=bul)"},
        {"EditGroupAvatar", [] { return Group::EditGroupAvatar(group, L"pic", toInbox); },
         "editGroupAvatar(groupNumber=300,avatar=pic)"},
        {"EditGroupAttribute -1",
         [] {
             // Enum values go out as their plain number without a range check on the way: this one
             // as -1, and the bare 7 cast in the next row as 7.
             return Group::EditGroupAttribute(group, types::GroupAttribute::GROUP_ATTRIBUTE_NULL, toInbox);
         },
         "editGroupAttribute(groupNumber=300,attribute=-1)"},
        {"EditGroupAttribute 7",
         [] { return Group::EditGroupAttribute(group, static_cast<types::GroupAttribute>(7), toInbox); },
         "editGroupAttribute(groupNumber=300,attribute=7)"},
        {"EditGroupIdentityVerification",
         [] {
             // The enumerator is expected as 1 at the service.
             return Group::EditGroupIdentityVerification(
                 group, types::GroupIdentityVerification::GROUP_IDENTITY_VERIFICATION_NEED, toInbox);
         },
         "editGroupIdentityVerification(groupNumber=300,identityVerification=1)"},
        {"UpgradeToInternalGroup", [] { return Group::UpgradeToInternalGroup(group, 77, toInbox); },
         "upgradeToInternalGroup(groupNumber=300,enterId=77)"},
        {"SetupManager", [] { return Group::SetupManager(group, user, toInbox); },
         "setupManager(groupNumber=300,reqUserNumber=6001)"},
        {"CancelManager", [] { return Group::CancelManager(group, 6002, toInbox); },
         "cancelManager(groupNumber=300,reqUserNumber=6002)"},
        {"ForbidTalkGroup", [] { return Group::ForbidTalkGroup(group, 600, toInbox); },
         "forbidTalkGroup(groupNumber=300,duration=600)"},
        {"ForbidTalkGroupUser", [] { return Group::ForbidTalkGroupUser(group, user, 60, toInbox); },
         "forbidTalkGroupUser(groupNumber=300,reqUserNumber=6001,duration=60)"},
        {"SetForbidTalkGroup 65535", [] { return Group::SetForbidTalkGroup(group, 65535, toInbox); },
         "setForbidTalkGroup(groupNumber=300,forbidTalk=-1)"},
        {"AddBlacklist",
         [] {
             // The unsorted list must arrive as "9 3 5", followed by the duration that belongs to
             // the same request.
             return Group::AddBlacklist(group, {9, 3, 5}, 30, toInbox);
         },
         "addBlacklist(groupNumber=300,reqUserNumberList=9 3 5,duration=30)"},
        {"RemoveBlacklist", [] { return Group::RemoveBlacklist(group, {}, toInbox); },
         "removeBlacklist(groupNumber=300,reqUserNumberList=)"},
        {"AddWhitelist",
         [] {
             // The order sent is the caller's, here "9 3", although the test of joined requests
             // below treats reordered whitelist users as equal. Sorting for the comparison
             // therefore must not leak into what is sent.
             return Group::AddWhitelist(group, {9, 3}, toInbox);
         },
         "addWhitelist(groupNumber=300,reqUserNumberList=9 3)"},
        {"RemoveWhitelist", [] { return Group::RemoveWhitelist(group, {3}, toInbox); },
         "removeWhitelist(groupNumber=300,reqUserNumberList=3)"},
        {"OpenGroupInvitation", [] { return Group::OpenGroupInvitation(group, toInbox); },
         "openGroupInvitation(groupNumber=300)"},
        {"CloseGroupInvitation", [] { return Group::CloseGroupInvitation(group, toInbox); },
         "closeGroupInvitation(groupNumber=300)"},
        {"SetupReminder", [] { return Group::SetupReminder(group, toInbox); },
         "setupReminder(groupNumber=300)"},
        {"CancelReminder", [] { return Group::CancelReminder(group, toInbox); },
         "cancelReminder(groupNumber=300)"},
        {"UpdateJoinGroupNotificationStatus",
         [] {
             // ENABLED is expected as 1 here and DISABLED as 0 in the next row. Together the two
             // rows also show that the join and the leave setting reach different service methods.
             return Group::UpdateJoinGroupNotificationStatus(group, types::GroupNotifyState::ENABLED,
                                                             toInbox);
         },
         "updateJoinGroupNotificationStatus(groupNumber=300,groupNotifyState=1)"},
        {"UpdateLeaveGroupNotificationStatus",
         [] {
             return Group::UpdateLeaveGroupNotificationStatus(group, types::GroupNotifyState::DISABLED,
                                                              toInbox);
         },
         "updateLeaveGroupNotificationStatus(groupNumber=300,groupNotifyState=0)"},
        {"SetGroupAlias", [] { return Group::SetGroupAlias(group, L"mine", toInbox); },
         "setGroupAlias(groupNumber=300,groupAlias=mine)"},
        {"ApplyUserJoinGroup", [] { return Group::ApplyUserJoinGroup(group, L"let me in", toInbox); },
         "applyUserJoinGroup(groupNumber=300,applicationContent=let me in)"},
        {"AcceptUserApplyGroup", [] { return Group::AcceptUserApplyGroup(user, L"ap1", group, toInbox); },
         "acceptUserApplyGroup(reqUserNumber=6001,applyCode=ap1,groupNumber=300)"},
        {"RefuseUserApplyGroup",
         [] { return Group::RefuseUserApplyGroup(user, L"ap1", group, true, L"no", toInbox); },
         "refuseUserApplyGroup(reqUserNumber=6001,applyCode=ap1,groupNumber=300,foreverRefuse=1,refuseContent=no)"},
        {"InviteUserJoinGroup", [] { return Group::InviteUserJoinGroup(group, 7, L"hi", toInbox); },
         "inviteUserJoinGroup(groupNumber=300,reqUserNumber=7,remark=hi)"},
        {"InviteUsersJoinGroup",
         [] {
             // The invited users keep the caller's order too, so {8, 7} must not arrive as "7 8".
             return Group::InviteUsersJoinGroup(group, {8, 7}, L"hi", toInbox);
         },
         "inviteUsersJoinGroup(groupNumber=300,reqUserNumbers=8 7,remark=hi)"},
        {"AcceptGroupInviteUser", [] { return Group::AcceptGroupInviteUser(L"inv", 100, 7, toInbox); },
         "acceptGroupInviteUser(invitationCode=inv,groupNumber=100,reqUserNumber=7)"},
        {"RefuseGroupInviteUser",
         [] { return Group::RefuseGroupInviteUser(L"inv", 7, 100, false, L"later", toInbox); },
         "refuseGroupInviteUser(invitationCode=inv,groupNumber=100,reqUserNumber=7,foreverRefuse=0,refuseContent=later)"},
        {"RemoveMemberFromGroup", [] { return Group::RemoveMemberFromGroup(group, user, toInbox); },
         "removeMemberFromGroup(groupNumber=300,reqUserNumber=6001)"},
        {"DissolveGroup", [] { return Group::DissolveGroup(group, toInbox); },
         "dissolveGroup(groupNumber=300)"},
        {"QuitGroup", [] { return Group::QuitGroup(GroupCommandsTest::remoteOnly, toInbox); },
         "quitGroup(groupNumber=301)"},
    };
    for (const auto& c : cases) {
        // Without this the calls and deliveries of the row before would satisfy the wait and spoil
        // the comparison.
        forgetCalls();
        EXPECT_NE(c.call(), 0u) << c.name;
        // Waiting for the callback comes before reading the store: the facade function returns as
        // soon as it has a request id, when the service may not have been called yet.
        EXPECT_TRUE(deliveries.waitFor(1)) << c.name;
        const auto calls = sentCalls();
        // Comparing with a list of one element checks the text and also fails when a row sends a
        // second call.
        EXPECT_EQ(calls, std::vector<std::string>{c.expected}) << c.name;
    }
}

// Two facade calls made back to back. The flag says whether the second is expected to join the
// request of the first and so return the same id.
struct Pair {
    const char* name;
    std::function<std::uint32_t()> first;
    std::function<std::uint32_t()> second;
    bool joins;
};

// Makes both calls of a row while the service holds its replies, so that the second finds the
// first still running. A joined pair shows one id, one service call and one delivery, and a
// separate pair shows two of each.
TEST_F(GroupFacadeTest, EqualKeysJoinARunningRequestAndOtherKeysStartAnother) {
    constexpr auto remote = static_cast<std::uint32_t>(GroupCommandsTest::remoteOnly);
    using types::GroupNotifyState;
    // The rows tell which parts make two requests equal. Arguments alone are not enough: the join
    // and leave notification calls take the same group and state and stay apart, as do
    // GetGroupMember and GetGroupMembers with 301 and 0. A single differing value, such as forbid
    // state 0 against 1 or another refusal flag, also starts a second request.
    const Pair cases[] = {
        {"AddWhitelist users reordered",
         [] {
             // {3, 1} and {1, 3} name the same users, so their order must not matter for joining.
             return Group::AddWhitelist(group, {3, 1}, toInbox);
         },
         [] {
             return Group::AddWhitelist(group, {1, 3}, toInbox);
         },
         true},
        {"AddWhitelist one more user",
         [] {
             return Group::AddWhitelist(group, {1, 3}, toInbox);
         },
         [] {
             // Sharing users 1 and 3 with the running request is not enough, because user 4 would
             // be left out if this call joined it.
             return Group::AddWhitelist(group, {1, 3, 4}, toInbox);
         },
         false},
        {"AddBlacklist another duration",
         [] {
             return Group::AddBlacklist(group, {1, 3}, 30, toInbox);
         },
         [] {
             // The users are the same, but joining would lose the 60 and apply the 30 of the first
             // call.
             return Group::AddBlacklist(group, {1, 3}, 60, toInbox);
         },
         false},
        {"AddGroup members reordered",
         [] {
             return Group::AddGroup(L"team", false, 0, true, L"", {user, 6002u}, toInbox);
         },
         [] {
             // Here the members are the same two in the other order and the remaining arguments
             // are identical, so one group is created instead of two.
             return Group::AddGroup(L"team", false, 0, true, L"", {6002u, user}, toInbox);
         },
         true},
        {"SetForbidTalkGroup 0 and 1", [] { return Group::SetForbidTalkGroup(group, 0, toInbox); },
         [] { return Group::SetForbidTalkGroup(group, 1, toInbox); }, false},
        {"SetForbidTalkGroup 1 twice", [] { return Group::SetForbidTalkGroup(group, 1, toInbox); },
         [] { return Group::SetForbidTalkGroup(group, 1, toInbox); }, true},
        {"join and leave notification states",
         [] { return Group::UpdateJoinGroupNotificationStatus(group, GroupNotifyState::ENABLED, toInbox); },
         [] { return Group::UpdateLeaveGroupNotificationStatus(group, GroupNotifyState::ENABLED, toInbox); },
         false},
        {"one member and the member list", [=] { return Group::GetGroupMember(remote, 0, toInbox); },
         [=] { return Group::GetGroupMembers(remote, 0, toInbox); }, false},
        {"EditGroupName one name twice", [] { return Group::EditGroupName(group, L"new", toInbox); },
         [] { return Group::EditGroupName(group, L"new", toInbox); }, true},
        {"RefuseUserApplyGroup forever or not",
         [] { return Group::RefuseUserApplyGroup(user, L"ap", group, false, L"no", toInbox); },
         [] { return Group::RefuseUserApplyGroup(user, L"ap", group, true, L"no", toInbox); }, false},
        {"InviteUsersJoinGroup users reordered",
         [] {
             return Group::InviteUsersJoinGroup(group, {8, 7}, L"hi", toInbox);
         },
         [] {
             // {7, 8} against {8, 7} with an equal remark counts as the same invitation.
             return Group::InviteUsersJoinGroup(group, {7, 8}, L"hi", toInbox);
         },
         true},
        {"InviteUsersJoinGroup another remark",
         [] {
             return Group::InviteUsersJoinGroup(group, {8, 7}, L"hi", toInbox);
         },
         [] {
             // The users are identical and the remark alone differs, "ho" against "hi", which is
             // enough for a request of its own.
             return Group::InviteUsersJoinGroup(group, {8, 7}, L"ho", toInbox);
         },
         false},
    };
    for (const auto& c : cases) {
        forgetCalls();
        // The hold has to be in place before the first call. Otherwise that request could finish
        // before the second call is made, and an equal call would start a new request instead of
        // joining.
        service().set_reply_delay(loopback::kHeldReplies);
        const auto first = c.first();
        const auto second = c.second();
        // This must pass before the ids are compared: two refused calls would both return 0 and
        // look like a joined pair.
        ASSERT_NE(first, 0u) << c.name;
        EXPECT_EQ(first == second, c.joins) << c.name;
        // The replies are let go only after both ids are taken, and no delivery is expected before
        // that.
        service().set_reply_delay(std::chrono::milliseconds(0));
        EXPECT_TRUE(deliveries.waitFor(c.joins ? 1 : 2)) << c.name;
        // The wait above ends once enough deliveries are in. These two counts also catch a
        // surplus, such as a joined pair that still sent two calls or told the callback twice.
        EXPECT_EQ(store().calls().size(), c.joins ? 1u : 2u) << c.name;
        EXPECT_EQ(deliveries.list().size(), c.joins ? 1u : 2u) << c.name;
    }
}

// An empty list would share the key of the user's group list: refused before anything starts.
TEST_F(GroupFacadeTest, GroupInfosOfAnEmptyListAreRefused) {
    // Holding the replies keeps the group-list request running, so that the empty list would have
    // something to join.
    service().set_reply_delay(loopback::kHeldReplies);
    const auto running = Group::GetUserGroups(toInbox);
    ASSERT_NE(running, 0u);
    // Joining would return the id of the running request, so 0 shows the refusal. The log line
    // checked next must appear exactly once under the function's name.
    EXPECT_EQ(Group::GetGroupInfos({}, toInbox), 0u);
    EXPECT_EQ(linesWith("groupNumbers is empty!!!", "parlo::service::Group::GetGroupInfos").size(), 1u);
    service().set_reply_delay(std::chrono::milliseconds(0));
    ASSERT_TRUE(deliveries.waitFor(1));
    const auto delivered = deliveries.list();
    ASSERT_EQ(delivered.size(), 1u);
    // The one delivery belongs to the group-list request, which shows that the refused call
    // delivers nothing and leaves the running one undisturbed.
    EXPECT_EQ(delivered.front().reqid, running);
}

// The state of a block tells how good the stored card is: 1 is current, 2 is stored but due for a
// refresh, and 3 means there is no card. The read answers at once from the local database, and a
// refresh that it starts is seen later through the sync handler. The steps build on each other,
// because the counts of sent calls and handler calls run on through the test.
TEST_F(GroupFacadeTest, GroupInfoBlockAnswersStoredCardsAndRefreshesMissingOrStaleOnes) {
    constexpr auto remote = static_cast<std::uint32_t>(GroupCommandsTest::remoteOnly);
    // No row: 3 and one background read while it runs, then the sync handler hears of it.
    service().set_reply_delay(loopback::kHeldReplies);
    auto block = Group::GetGroupInfoBlock(remote);
    EXPECT_EQ(block->state, 3u);
    EXPECT_FALSE(block->info);
    // The refresh starts in the background, so its call may reach the service after the block has
    // been returned. Once it is counted, the read below is certain to fall into a running refresh.
    ASSERT_TRUE(eventually([] { return sent("getGroupInfo") == 1; }));
    EXPECT_EQ(Group::GetGroupInfoBlock(remote)->state, 3u);
    service().set_reply_delay(std::chrono::milliseconds(0));
    ASSERT_TRUE(eventually([&] { return !handlerCalls->calls().empty(); }));
    // Two reads without a row led to one service call, because the second did not start a refresh
    // of its own.
    EXPECT_EQ(sent("getGroupInfo"), 1u);
    EXPECT_EQ(handlerCalls->calls(), (std::vector<std::string>{"OnGroupInfoUpdate [301]"}));

    // Current: 1, nothing started.
    block = Group::GetGroupInfoBlock(group);
    EXPECT_EQ(block->state, 1u);
    ASSERT_TRUE(block->info);
    EXPECT_EQ(block->info->name, L"old");
    EXPECT_EQ(sent("getGroupInfo"), 1u);

    // Never updated: 2 with the stored card and a refresh.
    exec("update group_info set update_time = 0 where group_id = " + std::to_string(group));
    block = Group::GetGroupInfoBlock(group);
    EXPECT_EQ(block->state, 2u);
    ASSERT_TRUE(block->info);
    // The block carries the name stored before the refresh, which it does not wait for.
    EXPECT_EQ(block->info->name, L"old");
    EXPECT_TRUE(eventually([] { return sent("getGroupInfo") == 2; }));
    // The refresh ends by telling the sync handler (a later test would hear it otherwise).
    ASSERT_TRUE(eventually([&] { return handlerCalls->calls().size() == 2; }));
    // This is the second entry, after the one for 301 from the first step.
    EXPECT_EQ(handlerCalls->calls().back(), "OnGroupInfoUpdate [300]");
}

// Reads of members depend on whether the group's member list has been fetched. For group 300 the
// local rows are the full answer, even when a user is missing from them, while group 301 has yet
// to be downloaded and makes the read start a refresh.
TEST_F(GroupFacadeTest, MemberBlocksAnswerStoredMembersAndRefreshGroupsStillToDownload) {
    constexpr auto remote = static_cast<std::uint32_t>(GroupCommandsTest::remoteOnly);
    // Member reads join the members' user rows.
    exec("insert into user_info (user_id) values (5151), (6001), (6002)");
    // A limit of 0 means no limit and gives all 3 stored members, 2 cuts the list to 2, and 5
    // exceeds what is stored and gives 3 again.
    const struct {
        std::uint32_t limit;
        std::size_t members;
    } limits[] = {{0, 3}, {2, 2}, {5, 3}};
    for (const auto& c : limits) {
        const auto list = Group::GetGroupMembersBlock(group, c.limit);
        EXPECT_EQ(list->state, 1u) << c.limit;
        EXPECT_EQ(list->members.size(), c.members) << c.limit;
    }

    const auto stored = Group::GetGroupMemberBlock(group, user);
    EXPECT_EQ(stored->state, 1u);
    ASSERT_TRUE(stored->info);
    EXPECT_EQ(stored->info->userMember, user);

    // Outside a fetched group: 3 and nothing started.
    const auto outsider = Group::GetGroupMemberBlock(group, 999);
    EXPECT_EQ(outsider->state, 3u);
    EXPECT_FALSE(outsider->info);
    // This count covers all reads so far, the lists as well as the single members.
    EXPECT_EQ(sent("getGroupMembers"), 0u);

    // A group still to download: 3 and one full refresh.
    EXPECT_EQ(Group::GetGroupMemberBlock(remote, user)->state, 3u);
    EXPECT_TRUE(eventually([] { return sent("getGroupMembers") == 1; }));
    EXPECT_TRUE(eventually([&] { return !handlerCalls->calls().empty(); }));
    // The handler hears of a full update here, unlike the OnGroupInfoUpdate that follows the
    // refresh of a card.
    EXPECT_EQ(handlerCalls->calls(), (std::vector<std::string>{"OnGroupFullUpdate [301]"}));
}

// What a callback sees of the stored group, and what is stored once it has returned.
class GroupFacadeChangeTest : public GroupFacadeTest {
protected:
    // The state is read before the delivery is filed. A test that has waited for the delivery can
    // therefore read the snapshot without racing the callback's thread.
    static void observe(std::uint32_t reqid, std::shared_ptr<result::BaseResult> record) {
        seen = localState();
        inbox->callback()(reqid, std::move(record));
    }
    // Static because the callback is a plain function with no fixture object to reach.
    static std::vector<std::string> seen;
};

std::vector<std::string> GroupFacadeChangeTest::seen;

TEST_F(GroupFacadeChangeTest, EditGroupNameStoresTheNewNameAfterTheCallback) {
    ASSERT_NE(Group::EditGroupName(group, L"new", observe), 0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    // The callback ran while the old name was still stored, so code in a callback cannot count on
    // reading the new one.
    EXPECT_EQ(seen, initialState());
    // The change is stored some time after the callback returns, hence the polling. Comparing the
    // whole state also shows that nothing but the name changed.
    EXPECT_TRUE(eventually([] { return localState() == with(initialState(), {"group_name=new"}); }));
}

TEST_F(GroupFacadeChangeTest, QuitGroupRemovesCardAndMembersAfterTheCallbackUnlessRefused) {
    ASSERT_NE(Group::QuitGroup(group, observe), 0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    EXPECT_EQ(seen, initialState());
    const auto id = std::to_string(group);
    // Both tables have to be empty of the group in the same poll. A moment at which the card is
    // gone and members remain does not end the wait.
    EXPECT_TRUE(eventually([&] {
        return column("select count(*) from group_info where group_id = " + id) ==
                   std::vector<std::string>{"0"} &&
               column("select count(*) from group_member_info where group_id = " + id) ==
                   std::vector<std::string>{"0"};
    }));

    // The first half removed the group's rows, and the refused half needs them back to compare
    // with the initial state.
    fresh();
    store().refuse("quitGroup", {403, "not allowed"});
    ASSERT_NE(Group::QuitGroup(group, observe), 0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    // The code given to the store's refusal reaches the callback unchanged as its result code.
    EXPECT_EQ(deliveries.only<result::BaseResult>()->resultcode, 403);
    EXPECT_EQ(localState(), initialState());
}

}  // namespace
}  // namespace clients_test
