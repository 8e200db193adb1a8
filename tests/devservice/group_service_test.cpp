// The group service's reads over the group store, called through the generated client on real
// round trips: what each answers, per-group refusals, and the calls it records.
#include "peers/loopback/group_service.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "group_service_fixture.h"
#include "peers/loopback/group_talk_status.h"
#include "peers/loopback/user_profiles.h"

namespace loopback_test {
namespace {

// Runs each call as a real round trip and compares the decoded reply with what the stores hold.
// gtest builds a new fixture for each case, so groups 5, 9 and 12 start from the same seed every
// time, and the expected versions and member counts depend only on earlier steps of the same case.
// Refusals are set in two places: groups_ refuses a call for one group, store_ refuses a call by
// its name alone. The notice cases first install the service again with a recording callback, then
// count what it has kept after each call. numbers_of reduces cards to their numbers in reply
// order, so one comparison checks content and order together.
std::vector<std::int32_t> numbers_of(const std::vector<group_rpc::GroupInfo>& cards) {
    std::vector<std::int32_t> numbers;
    for (const auto& info : cards) numbers.push_back(info.groupNumber);
    return numbers;
}

// Group 6 is never seeded, so it serves as the unknown group and gets 404. Group 9 is stored, so
// whatever it answers other than 200 comes from the refusal set on it.
TEST_F(GroupServiceTest, CardReadsAnswerStoredCardsAndRefusalsPerGroup) {
    auto result = group_info(5);
    EXPECT_EQ(result.resultcode, 200);
    EXPECT_EQ(result.groupInfo.name, "五群 five");
    EXPECT_EQ(group_info(6).resultcode, 404);

    // A refusal is keyed by call name and group together, and its code and text reach the client
    // unchanged. This one does not touch getGroupInfos or getGroupPublicInfos, which still return
    // group 9 further down.
    groups_->refuse("getGroupInfo", 9, {5002, "gone"});
    result = group_info(9);
    EXPECT_EQ(result.resultcode, 5002);
    EXPECT_EQ(result.resultmsg, "gone");
    // The struct member exists even when the reply leaves it out, so only the isset flag tells a
    // missing card from a default one.
    EXPECT_FALSE(result.__isset.groupInfo);
    EXPECT_EQ(group_info(5).resultcode, 200) << "another group is still answered";

    // Several cards: the stored ones not refused, in the order asked.
    groups_->refuse("getGroupInfos", 5, {500, "busy"});
    // Asked for 12, 6, 5, 9: group 6 is not stored and 5 is refused for this call, which leaves 12
    // and 9. The order asked differs from the stored order 5, 9, 12, so the check can tell the two
    // apart.
    group_rpc::GroupInfosByUserNumberAndGroupNumbersResult infos;
    call(
        [](Client& c) {
            c.send_getGroupInfos({12, 6, 5, 9});
        },
        [&](Client& c) { c.recv_getGroupInfos(infos); });
    // Skipped groups do not turn the overall code into an error; the caller notices them only by
    // their absence from the list.
    EXPECT_EQ(infos.resultcode, 200);
    EXPECT_EQ(numbers_of(infos.groupInfos), (std::vector<std::int32_t>{12, 9}));

    group_rpc::GroupPublicInfosResult publics;
    call(
        [](Client& c) {
            c.send_getGroupPublicInfos({9, 5});
        },
        [&](Client& c) { c.recv_getGroupPublicInfos(publics); });
    // Stops the case here when the size is wrong, as the next lines index the second entry.
    ASSERT_EQ(publics.result.size(), 2u);
    EXPECT_EQ(publics.result[1].name, "五群 five");
    // card() sets numbers to the group number modulo 10, so group 5 has 5 here though it holds
    // only two member rows. The value is the stored card's, not a count of the rows.
    EXPECT_EQ(publics.result[1].numbers, 5);
    // card() never sets an avatar, and the optional field stays unset on the way to the client
    // instead of arriving as an empty string.
    EXPECT_FALSE(publics.result[1].__isset.avatar);

    const auto calls = store_->calls();
    ASSERT_FALSE(calls.empty());
    // The record keeps the request as it was sent, with the unknown group 6 and the refused group
    // 5 still in it.
    EXPECT_EQ(store_->calls_of("getGroupInfos").front().arguments, "groupNumbers=12;6;5;9");
    EXPECT_EQ(store_->calls_of("getGroupInfo").front().arguments, "groupNumber=5");
}

TEST_F(GroupServiceTest, TheCallersGroupListComesWithItsVersion) {
    // The version of an account's group list is kept apart from the groups' own versions: 21 is
    // returned here while group 5 is at version 3.
    groups_->set_list_version(kUser, 21);
    group_rpc::UserGroupsResult result;
    call([](Client& c) { c.send_getUserGroups(); }, [&](Client& c) { c.recv_getUserGroups(result); });
    EXPECT_EQ(result.resultcode, 200);
    // Group 12 is stored but has only user 2 in it, so it stays out of the caller's list.
    EXPECT_EQ(numbers_of(result.result), (std::vector<std::int32_t>{5, 9}));
    EXPECT_EQ(result.version, 21);

    group_rpc::UserGroupsResult plain;
    // The last argument makes call() pass no session.
    call([](Client& c) { c.send_getUserGroups(); }, [&](Client& c) { c.recv_getUserGroups(plain); }, true);
    EXPECT_EQ(plain.resultcode, 401) << "a call without a session names no account";
    EXPECT_TRUE(plain.result.empty());
}

TEST_F(GroupServiceTest, MemberListsOfSeveralGroupsCarryACodePerGroup) {
    groups_->refuse("getGroupsMembers", 9, {500, "busy"});
    group_rpc::GroupsMembersResult result;
    call(
        [](Client& c) {
            c.send_getGroupsMembers({5, 9, 12, 6});
        },
        [&](Client& c) { c.recv_getGroupsMembers(result); });
    EXPECT_EQ(result.resultcode, 200);
    ASSERT_EQ(result.result.size(), 4u);
    // One entry per group asked for, in the order asked. Group 9 does have a member row, but its
    // refusal replaces the rows with code 500; group 6 is unknown and carries 404. The reply as a
    // whole is still 200, so a client has to read the code of each entry.
    const struct {
        std::int32_t group;
        std::int32_t code;
        std::size_t members;
    } expected[] = {{5, 200, 2}, {9, 500, 0}, {12, 200, 1}, {6, 404, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(result.result[i].groupNumber, expected[i].group);
        EXPECT_EQ(result.result[i].resultcode, expected[i].code) << expected[i].group;
        EXPECT_EQ(result.result[i].result.size(), expected[i].members) << expected[i].group;
    }

    group_rpc::GroupMembersResult one;
    call([](Client& c) { c.send_getGroupMembers(5); }, [&](Client& c) { c.recv_getGroupMembers(one); });
    ASSERT_EQ(one.result.size(), 2u);
    EXPECT_EQ(one.groupNumber, 5);
    // Rows come back in the order they were seeded, the test account first and user 2 second, with
    // the name that row() built from the user number.
    EXPECT_EQ(one.result[1].nickName, "user2");
}

TEST_F(GroupServiceTest, VersionSyncAnswersTheLogsChangesOrItsCodes) {
    // Removing user 2 moves group 5 from its seeded version 3 to 4. Removing group 9 leaves a
    // trace: a later sync answers 5002 for it, while group 6, which was never stored, answers 404.
    groups_->remove_members(5, {2});
    groups_->remove_group(9);
    const auto sync = [&](std::int32_t group, std::int32_t version) {
        group_rpc::GroupVersionRecordsResult result;
        call([&](Client& c) { c.send_syncGroupVersionRecords(group, version); },
             [&](Client& c) { c.recv_syncGroupVersionRecords(result); });
        return result;
    };
    // Syncing from version 3 returns just the step to version 4: user 2 among the deletes, and no
    // card, since the card did not change.
    auto result = sync(5, 3);
    EXPECT_EQ(result.resultcode, 200);
    EXPECT_EQ(result.result.version, 4);
    EXPECT_EQ(result.result.deletes, (std::set<std::int32_t>{2}));
    EXPECT_FALSE(result.result.__isset.groupInfo);

    // The group exists, so 5001 is due to the negative version alone.
    EXPECT_EQ(sync(5, -1).resultcode, 5001);
    EXPECT_EQ(sync(9, 0).resultcode, 5002);
    EXPECT_EQ(sync(6, 0).resultcode, 404);
    // Uses the code an unknown group would get, on a group that is stored and has just answered
    // the same request with 200. The refusal therefore wins over the stored log, and no record is
    // sent with it.
    groups_->refuse("syncGroupVersionRecords", 5, {404, "not now"});
    result = sync(5, 3);
    EXPECT_EQ(result.resultcode, 404);
    EXPECT_FALSE(result.__isset.result);
    EXPECT_EQ(store_->calls_of("syncGroupVersionRecords").front().arguments,
              "groupNumber=5,currentVersion=3");
}

TEST_F(GroupServiceTest, SearchFindsNamesAndNumbersInTheStoredOrder) {
    const auto search = [&](const std::string& key) {
        group_rpc::SearchGroupResult result;
        call([&](Client& c) { c.send_searchGroup(key); }, [&](Client& c) { c.recv_searchGroup(result); });
        std::vector<std::int32_t> numbers;
        for (const auto& found : result.result) numbers.push_back(found.groupNumber);
        return numbers;
    };
    // The key occurs in the names of groups 5 and 12 and not in "nine".
    EXPECT_EQ(search("群"), (std::vector<std::int32_t>{5, 12}));
    // Matches by group number: no seeded name contains the digit 9.
    EXPECT_EQ(search("9"), (std::vector<std::int32_t>{9}));
    // An empty key matches each stored group rather than none.
    EXPECT_EQ(search(""), (std::vector<std::int32_t>{5, 9, 12}));
    EXPECT_TRUE(search("none").empty());
    EXPECT_EQ(store_->calls_of("searchGroup").front().arguments, "searchKey=群");

    // This refusal is set on store_ and names no group, so it covers the whole call whatever the
    // key is.
    store_->refuse("searchGroup", {500, "down"});
    group_rpc::SearchGroupResult refused;
    call([](Client& c) { c.send_searchGroup("群"); }, [&](Client& c) { c.recv_searchGroup(refused); });
    EXPECT_EQ(refused.resultcode, 500);
    EXPECT_TRUE(refused.result.empty());
}

// Tests wait for a call's record and then lift its refusal: the call a record shows was decided
// by the refusal in force when the record appeared, never by one lifted just after.
TEST_F(GroupServiceTest, ARecordedCallWasDecidedByTheRefusalInForceWhenItWasRecorded) {
    // The order of the record and the refusal check depends on thread timing, so one pass proves
    // little; many rounds give a wrong order a chance to show up as a 200.
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        // Set again in each round because the lifter of the previous round removed it.
        store_->refuse("searchGroup", {500, "down"});
        // Records pile up over the rounds, so the lifter waits for the count to pass this round's
        // starting value. Comparing with zero would lift the refusal at once from the second round
        // on.
        const std::size_t before = store_->calls_of("searchGroup").size();
        // Lets the lifter leave its loop when the reply is in but no new record has appeared;
        // without it the join below could wait forever.
        std::atomic<bool> answered{false};
        std::thread lifter([&] {
            while (!answered && store_->calls_of("searchGroup").size() == before) std::this_thread::yield();
            store_->allow("searchGroup");
        });
        group_rpc::SearchGroupResult result;
        call([](Client& c) { c.send_searchGroup("群"); }, [&](Client& c) { c.recv_searchGroup(result); });
        answered = true;
        lifter.join();
        // Checked only after the join: a failed ASSERT returns from the test body, and destroying
        // a thread that is still joinable ends the process.
        ASSERT_EQ(result.resultcode, 500);
    }
}

// The commands, through the generated client: each change lands in the store and in the log the
// version sync reads; the ones acting as the caller need a session.
TEST_F(GroupServiceTest, CommandsChangeTheStoreAndItsLog) {
    shared_rpc::Result result;
    // Works for the calls whose reply is the plain shared Result. The receive step is a pointer to
    // a member of the generated client, so each check below has to name the send and the receive
    // of the same call.
    const auto command = [&](auto send, auto receive, bool plain = false) {
        // A generated reader fills in only the fields present in the reply, so a reused struct
        // could show a code left over from the previous command.
        result = shared_rpc::Result();
        call(
            send, [&](Client& c) { (c.*receive)(result); }, plain);
        return result.resultcode;
    };
    EXPECT_EQ(command([](Client& c) { c.send_editGroupName(5, "renamed"); }, &Client::recv_editGroupName),
              200);
    EXPECT_EQ(groups_->card(5)->name, "renamed");
    // The group was seeded at version 3, so the changes since 3 hold the rename, and the record
    // carries the new card.
    EXPECT_EQ(groups_->changes_since(5, 3).record.groupInfo.name, "renamed");
    EXPECT_EQ(command([](Client& c) { c.send_editGroupName(6, "x"); }, &Client::recv_editGroupName), 404);

    EXPECT_EQ(command([](Client& c) { c.send_setupManager(5, 2); }, &Client::recv_setupManager), 200);
    EXPECT_EQ(groups_->member(5, 2)->memberIdentity,
              shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_ADMIN);
    // User 77 is not in group 5: a missing member gets the same 404 as a missing group.
    EXPECT_EQ(command([](Client& c) { c.send_setupManager(5, 77); }, &Client::recv_setupManager), 404);

    // Transfer: only to a member; the caller steps down.
    EXPECT_EQ(command([](Client& c) { c.send_transferGroup(5, 77); }, &Client::recv_transferGroup), 404);
    // card() sets no owner, so 0 is the seeded value and shows that the failed transfer wrote
    // nothing.
    EXPECT_EQ(groups_->card(5)->userNumber, 0);
    EXPECT_EQ(command([](Client& c) { c.send_transferGroup(5, 2); }, &Client::recv_transferGroup), 200);
    EXPECT_EQ(groups_->card(5)->userNumber, 2);
    // User 2 was made a manager above; the transfer replaces that role with the owner's.
    EXPECT_EQ(groups_->member(5, 2)->memberIdentity,
              shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_SUPER);
    EXPECT_EQ(groups_->member(5, kUser)->memberIdentity,
              shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_NORMAL);

    // Quitting is the caller's: a plain call has none.
    EXPECT_EQ(command([](Client& c) { c.send_quitGroup(9); }, &Client::recv_quitGroup, true), 401);
    EXPECT_TRUE(groups_->member(9, kUser));
    EXPECT_EQ(command([](Client& c) { c.send_quitGroup(9); }, &Client::recv_quitGroup), 200);
    EXPECT_FALSE(groups_->member(9, kUser));
    // The quit has to show in both directions: the group no longer has the member, and the
    // account's own list no longer has group 9.
    EXPECT_EQ(groups_->account_groups(kUser), (std::vector<std::int32_t>{5}));

    // A refused command must leave the store as it was, which the stored card confirms; once the
    // refusal is lifted the same command goes through.
    groups_->refuse("dissolveGroup", 12, {403, "not the owner"});
    EXPECT_EQ(command([](Client& c) { c.send_dissolveGroup(12); }, &Client::recv_dissolveGroup), 403);
    EXPECT_TRUE(groups_->card(12));
    groups_->allow("dissolveGroup", 12);
    EXPECT_EQ(command([](Client& c) { c.send_dissolveGroup(12); }, &Client::recv_dissolveGroup), 200);
    // Dissolving through the service leaves the same 5002 trace as remove_group does on the store.
    EXPECT_EQ(groups_->changes_since(12, 0).code, 5002);
    EXPECT_EQ(store_->calls_of("dissolveGroup").back().arguments, "groupNumber=12");
}

// The talk status follows the commands that ban and allow: the blacklist bans a member alone,
// the whole-group ban every ordinary member not on the whitelist, never a manager.
TEST_F(GroupServiceTest, TalkStatusFollowsTheListsAndTheWholeGroupBan) {
    // A failed ASSERT in this lambda leaves only the lambda, not the test; the status check that
    // follows each command still runs.
    const auto run = [&](auto send, auto receive) {
        shared_rpc::Result result;
        call(send, [&](Client& c) { (c.*receive)(result); });
        ASSERT_EQ(result.resultcode, 200);
    };
    // One step: a command, then the status expected for one user. A user who may talk is reported
    // with the whole-group type as well, so the type tells something only when forbid is 1.
    struct step {
        const char* what;
        std::function<void()> command;
        std::int32_t user;
        std::int16_t forbid;
        std::int16_t type;
    };
    // The steps share one group and build on each other, so their order matters. User 2 reads 1
    // under the whole-group ban, which gives meaning to the 0 once whitelisted; the manager step
    // likewise relies on the ban set just before it. A step with an empty command only reads the
    // state again for another user.
    const step steps[] = {
        {"nobody banned", [] {}, 2, 0, loopback::kTalkBanWholeGroup},
        {"blacklisted",
         [&] { run([](Client& c) { c.send_addBlacklist(5, {2}, 0); }, &Client::recv_addBlacklist); }, 2, 1,
         loopback::kTalkBanAlone},
        {"another member of the group", [] {}, kUser, 0, loopback::kTalkBanWholeGroup},
        {"taken off the blacklist",
         [&] { run([](Client& c) { c.send_removeBlacklist(5, {2}); }, &Client::recv_removeBlacklist); }, 2, 0,
         loopback::kTalkBanWholeGroup},
        {"whole group banned",
         [&] { run([](Client& c) { c.send_setForbidTalkGroup(5, 1); }, &Client::recv_setForbidTalkGroup); },
         2, 1, loopback::kTalkBanWholeGroup},
        {"a manager under the whole-group ban",
         [&] { run([](Client& c) { c.send_setupManager(5, kUser); }, &Client::recv_setupManager); }, kUser, 0,
         loopback::kTalkBanWholeGroup},
        {"whitelisted under the whole-group ban",
         [&] { run([](Client& c) { c.send_addWhitelist(5, {2}); }, &Client::recv_addWhitelist); }, 2, 0,
         loopback::kTalkBanWholeGroup},
        {"blacklisted beats the whitelist",
         [&] { run([](Client& c) { c.send_addBlacklist(5, {2}, 30); }, &Client::recv_addBlacklist); }, 2, 1,
         loopback::kTalkBanAlone},
        {"the ban lifted, still blacklisted",
         [&] { run([](Client& c) { c.send_setForbidTalkGroup(5, 0); }, &Client::recv_setForbidTalkGroup); },
         2, 1, loopback::kTalkBanAlone},
        {"off the blacklist, banned on the member's own row",
         [&] {
             // The blacklist entry must go first: it alone would give the same 1 and the same
             // type, and the ban on the member's row would go untested.
             run([](Client& c) { c.send_removeBlacklist(5, {2}); }, &Client::recv_removeBlacklist);
             run([](Client& c) { c.send_forbidTalkGroupUser(5, 2, 60); }, &Client::recv_forbidTalkGroupUser);
         },
         2, 1, loopback::kTalkBanAlone},
    };
    for (const auto& s : steps) {
        s.command();
        group_rpc::GroupTalkStatusResult status;
        call([&](Client& c) { c.send_getUserTalkStatusGroup(5, s.user); },
             [&](Client& c) { c.recv_getUserTalkStatusGroup(status); });
        // Stops at the first failed status, since the later steps start from the state this one
        // leaves.
        ASSERT_EQ(status.resultcode, 200) << s.what;
        EXPECT_EQ(status.result.userNumber, s.user) << s.what;
        EXPECT_EQ(status.result.groupNumber, 5) << s.what;
        EXPECT_EQ(status.result.forbidTalk, s.forbid) << s.what;
        EXPECT_EQ(status.result.type, s.type) << s.what;
    }
    // The last of two addBlacklist calls, hence duration 30 and not the 0 of the first.
    EXPECT_EQ(store_->calls_of("addBlacklist").back().arguments,
              "groupNumber=5,reqUserNumberList=2,duration=30");

    // Group 6 is not stored, and user 77 is not in group 5. Only the absence of a status is fixed
    // here, not the exact code.
    for (const auto& [group, user] : {std::pair{6, 2}, std::pair{5, 77}}) {
        group_rpc::GroupTalkStatusResult status;
        // The copies in the capture list are needed because C++17 does not let a lambda capture
        // structured bindings directly.
        call([&, group = group, user = user](Client& c) { c.send_getUserTalkStatusGroup(group, user); },
             [&](Client& c) { c.recv_getUserTalkStatusGroup(status); });
        EXPECT_NE(status.resultcode, 200) << group << "/" << user;
        EXPECT_FALSE(status.__isset.result) << group << "/" << user;
    }
}

// The new group's rows, and those of members invited later, carry each user's stored name, as the
// seeded groups' rows do: a client shows a group member by the name of the member's row.
TEST_F(GroupServiceTest, AddGroupMakesTheCallerOwnerOfTheNextNumber) {
    // User 4 is left out on purpose of the expectations below: the row for that user must come out
    // with an empty name.
    for (const auto& [user, name] : {std::pair{kUser, "张伟"}, std::pair{3, "李娜"}, std::pair{5, "陈静"}}) {
        loopback::user_rpc::UserPublicInfo profile;
        profile.userNumber = user;
        profile.nickName = name;
        loopback::store_public_info(*store_, profile);
    }
    group_rpc::AddGroupResult added;
    call(
        [](Client& c) {
            // The list repeats user 3 and includes the caller. The group ends up with three
            // members: the caller first, as owner, then 3 and 4, each once.
            c.send_addGroup("new", 1, 66, true, "av", {3, kUser, 3, 4});
        },
        [&](Client& c) { c.recv_addGroup(added); });
    ASSERT_EQ(added.resultcode, 200);
    // The seeded groups 5, 9 and 12 do not shift the numbering: the first group the store numbers
    // itself gets the first number.
    EXPECT_EQ(added.groupInfo.groupNumber, loopback::GroupStore::first_group_number);
    EXPECT_EQ(added.groupInfo.userNumber, kUser);
    EXPECT_EQ(added.groupInfo.numbers, 3);
    EXPECT_EQ(added.groupInfo.groupType, shared_rpc::GroupType::GROUP_TYPE_INNER);
    std::vector<std::string> members;
    for (const auto& member : added.groupMembers)
        members.push_back(std::to_string(member.userMember) + ":" + std::to_string(member.memberIdentity));
    EXPECT_EQ(members, (std::vector<std::string>{std::to_string(kUser) + ":2", "3:0", "4:0"}));
    // The record shows the list before duplicates are dropped, with the flag written as 1 and the
    // users separated by spaces.
    EXPECT_EQ(store_->calls_of("addGroup").front().arguments,
              "groupName=new,internal=1,enterId=66,openInvitation=1,avatar=av,userNumbers=3 " +
                  std::to_string(kUser) + " 3 4");
    const std::int32_t number = added.groupInfo.groupNumber;
    group_rpc::InviteGroupsResult invited;
    // No request notifier is installed in this case, and user 5 is a member as soon as the call
    // returns.
    call([&](Client& c) { c.send_inviteUsersJoinGroup(number, {5}, ""); },
         [&](Client& c) { c.recv_inviteUsersJoinGroup(invited); });
    ASSERT_EQ(invited.resultcode, 200);
    const auto stored = groups_->members(number);
    // Guards the dereference below; the members come back in a holder that can be empty.
    ASSERT_TRUE(stored);
    std::vector<std::string> names;
    for (const auto& member : *stored) names.push_back(member.nickName);
    EXPECT_EQ(names, (std::vector<std::string>{"张伟", "李娜", "", "陈静"})) << "user 4 has no stored name";

    // A group that is not internal is an ordinary one, as a client reads its type to list it.
    group_rpc::AddGroupResult ordinary;
    call([](Client& c) { c.send_addGroup("chat", 0, 0, false, "", {3}); },
         [&](Client& c) { c.recv_addGroup(ordinary); });
    ASSERT_EQ(ordinary.resultcode, 200);
    EXPECT_EQ(ordinary.groupInfo.groupType, shared_rpc::GroupType::GROUP_TYPE_NORMAL);
    // Reads the stored card too, so that the type in the reply and the one later reads return
    // cannot drift apart.
    EXPECT_EQ(groups_->card(ordinary.groupInfo.groupNumber)->groupType,
              shared_rpc::GroupType::GROUP_TYPE_NORMAL);
}

TEST_F(GroupServiceTest, WithRequestNoticesApplicationsReachTheManagersAndInvitationsWaitForTheInvitee) {
    // Replaces the installation made in SetUp, which had no notifier. The callback holds its own
    // share of the list, so the list stays valid for as long as the service keeps the callback,
    // even after this body ends.
    const auto told = told_requests();
    // The test account is not in this group, so it can apply and be invited. User 4 has no role
    // set and must not be told of an application.
    groups_->put_group(card(20, "申请群"),
                       {with_role(2, shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_SUPER),
                        with_role(3, shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_ADMIN), row(4)});
    const auto apply = [&] {
        group_rpc::ApplyGroupResult result;
        call([](Client& c) { c.send_applyUserJoinGroup(20, "让我进群"); },
             [&](Client& c) { c.recv_applyUserJoinGroup(result); });
        return result.resultcode;
    };
    ASSERT_EQ(apply(), 200);
    // Read right after the reply without waiting, so the notifier has to run before the client
    // gets its answer.
    ASSERT_EQ(told->size(), 1u);
    EXPECT_EQ((*told)[0].first, (std::vector<std::uint32_t>{2, 3})) << "the owner and the manager, no one else";
    EXPECT_EQ((*told)[0].second.type_code, "group");
    EXPECT_EQ((*told)[0].second.event_code, "apply-group");
    // Looks for parts of the JSON instead of comparing the whole, since the apply code has no
    // fixed value: only its key and the opening quote are checked.
    for (const std::string& part : std::vector<std::string>{
             "\"groupNumber\":20", "\"groupName\":\"申请群\"", "\"userNumber\":" + std::to_string(kUser),
             "\"applicationContent\":\"让我进群\"", "\"applyCode\":\""})
        EXPECT_NE((*told)[0].second.data_json.find(part), std::string::npos) << (*told)[0].second.data_json;
    store_->refuse("applyUserJoinGroup", {403, "refused"});
    EXPECT_EQ(apply(), 403);
    EXPECT_EQ(told->size(), 1u) << "a refused application reaches nobody";

    group_rpc::InviteGroupResult invited;
    call([](Client& c) { c.send_inviteUserJoinGroup(20, kUser, "来吧"); },
         [&](Client& c) { c.recv_inviteUserJoinGroup(invited); });
    ASSERT_EQ(invited.resultcode, 200);
    ASSERT_EQ(told->size(), 2u);
    // An invitation goes to the invitee alone; the owner and the manager who hear of applications
    // are not told.
    EXPECT_EQ((*told)[1].first, (std::vector<std::uint32_t>{static_cast<std::uint32_t>(kUser)}));
    EXPECT_EQ((*told)[1].second.event_code, "invite-group");
    EXPECT_NE((*told)[1].second.data_json.find("\"invitationCode\":\""), std::string::npos);
    EXPECT_EQ(groups_->members(20)->size(), 3u) << "the invitee is no member yet";
    shared_rpc::Result accepted;
    call([](Client& c) { c.send_acceptGroupInviteUser("code", 20, 2); },
         [&](Client& c) { c.recv_acceptGroupInviteUser(accepted); });
    EXPECT_EQ(accepted.resultcode, 200);
    EXPECT_EQ(groups_->members(20)->size(), 4u) << "the one accepting joined";
}

// A member leaving is told in the groups' notices: a quit to the owner and the managers, to every
// member left when the group announces leaving; a removal by a manager to the owner and the
// managers but the one removing.
TEST_F(GroupServiceTest, QuitsAndRemovalsReachTheManagersAndTheMembersWhenTheGroupAnnouncesLeaving) {
    const auto told = told_requests();
    constexpr std::uint32_t kOther = 10002;
    const RpcSession other{"token-of-10002-abcdefgh", "hashkey-10002-xyz", "privatekey-10002"};
    // The service was built on accounts_, so the second account is added there before any call
    // runs under its session.
    accounts_->add({kOther, other.token, other.private_key});
    loopback::user_rpc::UserPublicInfo profile;
    profile.userNumber = static_cast<std::int32_t>(kOther);
    // row() names this member "user10002", while the notices below must carry the name stored
    // here. That tells a name taken from the profile from one taken from the member's row.
    profile.__set_nickName("王芳");
    loopback::store_public_info(*store_, profile);
    const auto other_member = static_cast<std::int32_t>(kOther);
    // The caller is an ordinary member, or a manager removing one.
    const auto put = [&](std::int32_t number, shared_rpc::GroupMemberIdentity::type caller) {
        groups_->put_group(card(number, "离群"),
                           {with_role(2, shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_SUPER),
                            with_role(3, shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_ADMIN), row(4),
                            row(other_member), with_role(kUser, caller)});
    };
    constexpr auto kOrdinary = shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_NORMAL;
    // call() reads session_ at the time of the call, so swapping it makes the second account the
    // one quitting. It is put back before returning, because the removal further down must run as
    // the test account.
    const auto quit = [&](std::int32_t number) {
        shared_rpc::Result result;
        session_ = other;
        call([number](Client& c) { c.send_quitGroup(number); }, [&](Client& c) { c.recv_quitGroup(result); });
        session_ = kSession;
        return result.resultcode;
    };
    put(40, kOrdinary);
    ASSERT_EQ(quit(40), 200);
    ASSERT_EQ(told->size(), 1u);
    EXPECT_EQ((*told)[0].first, (std::vector<std::uint32_t>{2, 3})) << "the group announces leaving to managers only";
    EXPECT_EQ((*told)[0].second.type_code, "group");
    EXPECT_EQ((*told)[0].second.event_code, "quit-group");
    for (const std::string& part : std::vector<std::string>{"\"groupNumber\":40", "\"groupName\":\"离群\"",
                                                            "\"userNumber\":10002", "\"nickName\":\"王芳\""})
        EXPECT_NE((*told)[0].second.data_json.find(part), std::string::npos) << (*told)[0].second.data_json;
    EXPECT_EQ(quit(40), 200);
    EXPECT_EQ(told->size(), 1u) << "no member any more: nobody told";

    put(41, kOrdinary);
    // With this state set, the same quit that reached 2 and 3 in group 40 also reaches user 4 and
    // the caller here.
    store_->set_notice_state(41, 2, 1);
    ASSERT_EQ(quit(41), 200);
    ASSERT_EQ(told->size(), 2u);
    EXPECT_EQ((*told)[1].first, (std::vector<std::uint32_t>{2, 3, 4, static_cast<std::uint32_t>(kUser)}))
        << "announced to all: every member left";

    // The caller is a manager in this group, so without the exception for the one removing, the
    // receivers would be 2, 3 and the caller.
    put(42, shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_ADMIN);
    shared_rpc::Result removed;
    call([&](Client& c) { c.send_removeMemberFromGroup(42, other_member); },
         [&](Client& c) { c.recv_removeMemberFromGroup(removed); });
    ASSERT_EQ(removed.resultcode, 200);
    ASSERT_EQ(told->size(), 3u);
    EXPECT_EQ((*told)[2].second.event_code, "remove-group");
    EXPECT_EQ((*told)[2].first, (std::vector<std::uint32_t>{2, 3})) << "the owner and the managers, not the remover";
    EXPECT_NE((*told)[2].second.data_json.find("\"userNumber\":10002"), std::string::npos) << "the one removed";
    EXPECT_NE((*told)[2].second.data_json.find("\"nickName\":\"王芳\""), std::string::npos);
}

// Each member change reaches every member the group had before it, the one removed or quitting
// too (their clients forget the group), with the group's new version, as the clients' change
// sync reads it; a change that changed nothing reaches nobody.
TEST_F(GroupServiceTest, RemovalsQuitsDissolutionsAndRenamesReachTheMembersBeforeTheChange) {
    std::vector<loopback::GroupChange> told;
    // The empty fourth argument leaves out the request notifier; only the change callback is
    // installed, so told holds nothing but group changes.
    loopback::install_group_service(service_, store_, groups_, {},
                                    [&](const loopback::GroupChange& change) { told.push_back(change); });
    constexpr std::uint32_t kOther = 10002;
    const RpcSession other{"token-of-10002-abcdefgh", "hashkey-10002-xyz", "privatekey-10002"};
    accounts_->add({kOther, other.token, other.private_key});
    const auto user = static_cast<std::uint32_t>(kUser);
    // Seeded at version 4, so the first removal is expected to be announced as version 5.
    groups_->put_group(card(30, "变更群"), {row(kUser), row(3), row(static_cast<std::int32_t>(kOther))}, 4);
    const auto result_of = [&](auto send, auto receive) {
        shared_rpc::Result result;
        call(send, [&](Client& c) { receive(c, result); });
        return result.resultcode;
    };

    ASSERT_EQ(result_of([](Client& c) { c.send_removeMemberFromGroup(30, 3); },
                        [](Client& c, shared_rpc::Result& r) { c.recv_removeMemberFromGroup(r); }),
              200);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].event_code, "group_member_remove");
    EXPECT_EQ(told[0].group, 30);
    EXPECT_EQ(told[0].version, 5);
    // The fields are a bare piece of JSON without braces, compared as a whole and not searched for
    // parts.
    EXPECT_EQ(told[0].fields, "\"userNumber\":3");
    EXPECT_EQ(told[0].receivers, (std::vector<std::uint32_t>{user, 3, kOther})) << "the removed member too";

    EXPECT_EQ(result_of([](Client& c) { c.send_removeMemberFromGroup(30, 3); },
                        [](Client& c, shared_rpc::Result& r) { c.recv_removeMemberFromGroup(r); }),
              200);
    EXPECT_EQ(told.size(), 1u) << "no member any more: nothing changed, nobody told";

    // The second account quits by its own call; the session is put back before the rename, when
    // that account is no longer in the group.
    session_ = other;
    ASSERT_EQ(result_of([](Client& c) { c.send_quitGroup(30); },
                        [](Client& c, shared_rpc::Result& r) { c.recv_quitGroup(r); }),
              200);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].event_code, "group_member_remove");
    // The announced version must equal the store's after the quit, so that a client syncing on the
    // notice finds the group at that version.
    EXPECT_EQ(told[1].version, groups_->version(30));
    EXPECT_EQ(told[1].fields, "\"userNumber\":" + std::to_string(kOther)) << "the one quitting";
    EXPECT_EQ(told[1].receivers, (std::vector<std::uint32_t>{user, kOther}));
    session_ = kSession;

    // The quote in the new name checks the escaping: it must appear in the fields as a backslash
    // and a quote, or the JSON would end early.
    ASSERT_EQ(result_of([](Client& c) { c.send_editGroupName(30, "新\"名"); },
                        [](Client& c, shared_rpc::Result& r) { c.recv_editGroupName(r); }),
              200);
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[2].event_code, "group_info_modify");
    EXPECT_EQ(told[2].version, told[1].version + 1);
    EXPECT_EQ(told[2].fields, "\"name\":\"新\\\"名\"");
    // User 3 was removed and the second account quit, so only the caller is left of the three
    // seeded members.
    EXPECT_EQ(told[2].receivers, (std::vector<std::uint32_t>{user}));

    ASSERT_EQ(result_of([](Client& c) { c.send_dissolveGroup(30); },
                        [](Client& c, shared_rpc::Result& r) { c.recv_dissolveGroup(r); }),
              200);
    ASSERT_EQ(told.size(), 4u);
    EXPECT_EQ(told[3].event_code, "group_dissolve");
    // Derived from the rename's notice, since the group is no longer stored once it is dissolved.
    EXPECT_EQ(told[3].version, told[2].version + 1) << "the version after the last change";
    EXPECT_EQ(told[3].receivers, (std::vector<std::uint32_t>{user}));

    // Unlike a repeated removal, which answers 200 and changes nothing, a repeated dissolution
    // answers 404.
    EXPECT_EQ(result_of([](Client& c) { c.send_dissolveGroup(30); },
                        [](Client& c, shared_rpc::Result& r) { c.recv_dissolveGroup(r); }),
              404);
    EXPECT_EQ(told.size(), 4u) << "a group not stored: nobody told";
}

}  // namespace
}  // namespace loopback_test
