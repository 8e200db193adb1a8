// Creating, dissolving, quitting and handing over a group: what is stored before or after the
// callback, and what a failed or partial local step leaves.
#include "parlo_clients/group_lifecycle.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "group_command_test_support.h"
#include "parlo_base/account_mgr.h"
#include "parlo_clients/group_settings.h"
#include "pause_at_line.h"

namespace clients_test {
namespace {

using parlo::manager::serviceCenterMgr;
namespace group = parlo::service::group;
namespace result = parlo::service::result;

// These keys have to be spelled as localState() spells them, "member <user>", because with() skips
// a key it can't find.
const std::string ownKey = "member " + std::to_string(GroupClientsTest::ownUser);
const std::string lifecycleMemberKey = "member " + std::to_string(GroupCommandsTest::member);

class GroupLifecycleTest : public GroupCommandsTest {
protected:
    // The local rows of a group as "card:<name>:<owner>:<downloaded>" and "member <user>=<role>".
    static std::vector<std::string> groupRows(std::int32_t number) {
        // Unlike localState(), this works for any group number. A group with neither card nor
        // members gives an empty list, which the removal test uses as its sign that everything is
        // gone.
        const auto id = std::to_string(number);
        auto rows = column(
            "select 'card:' || group_name || ':' || user_id || ':' || (download_time != 0) "
            "from group_info where group_id = " +
            id);
        for (auto& row :
             column("select 'member ' || user_id || '=' || member_identity from group_member_info "
                    "where group_id = " +
                    id + " order by user_id"))
            rows.push_back(row);
        return rows;
    }
};

TEST_F(GroupLifecycleTest, AddGroupStoresTheGroupAndItsMembersBeforeItsCallback) {
    // The number is needed before the request starts, because the callback reads the rows of the
    // new group. This relies on the group being the first one created in the store.
    const auto created = loopback::GroupStore::first_group_number;
    std::vector<std::string> seen;
    // The callback refers to locals of this test, so the wait for the delivery below also keeps
    // them alive while it runs. Reading the rows inside it shows that they were stored by then.
    const auto reqid = serviceCenterMgr.doService<group::AddGroup>(
        [&](std::uint32_t id, std::shared_ptr<result::BaseResult> record) {
            seen = groupRows(created);
            deliveries.callback()(id, std::move(record));
        },
        std::string("team"), true, 77u, true, std::string("av"), std::vector<std::int32_t>{member, manager});
    ASSERT_NE(reqid, 0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    // The caller, 5151, becomes the owner with role 2, and the invited users get role 0. That
    // includes 6002, whose role 1 belongs to group `local` and does not carry over.
    const auto expected =
        std::vector<std::string>{"card:team:5151:1", "member 5151=2", "member 6001=0", "member 6002=0"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(store().calls_of("addGroup").front().arguments,
              "groupName=team,internal=1,enterId=77,openInvitation=1,avatar=av,userNumbers=6001 6002");
    const auto record = deliveries.only<result::AddGroupResult>();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->resultcode, 200);
    EXPECT_EQ(record->groupInfo.groupNumber, static_cast<std::uint32_t>(created));
    EXPECT_EQ(record->groupInfo.name, L"team");
    // Two users were passed in; the third member is the caller, who comes first in the list.
    ASSERT_EQ(record->groupMembers.size(), 3u);
    EXPECT_EQ(record->groupMembers.front().userMember, ownUser);
    EXPECT_EQ(record->groupMembers.back().userMember, static_cast<std::uint32_t>(manager));
    EXPECT_EQ(
        linesWith(" result.groupMembers.size()=3", "parlo::service::group::AddGroup::onCompleted").size(),
        1u);
}

TEST_F(GroupLifecycleTest, AddGroupSignedOutDeliversADefaultGroupAndStoresNothing) {
    // The request is still accepted with a non-zero id and ends with a delivery. The failure is
    // decided locally, since no addGroup call reaches the service.
    signOut();
    ASSERT_NE(
        serviceCenterMgr.doService<group::AddGroup>(deliveries.callback(), std::string("team"), false, 0u,
                                                    false, std::string(), std::vector<std::int32_t>{}),
        0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    const auto record = deliveries.only<result::AddGroupResult>();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->resultcode, 60010);
    EXPECT_EQ(record->groupInfo.groupNumber, 0u);
    EXPECT_TRUE(record->groupMembers.empty());
    EXPECT_TRUE(store().calls_of("addGroup").empty());
    // The one remaining card is `local`, inserted by fresh().
    EXPECT_EQ(column("select count(*) from group_info"), std::vector<std::string>{"1"});
}

TEST_F(GroupLifecycleTest, DissolveAndQuitRemoveCardAndMembersAfterTheCallback) {
    struct Case {
        const char* method;
        std::function<std::uint32_t(parlo::service::ResultCallback, std::uint32_t)> start;
    };
    // Both commands take a group number and must leave the same rows, so one table runs them
    // through the same checks.
    const Case cases[] = {
        {"dissolveGroup",
         [](auto cb, std::uint32_t g) { return serviceCenterMgr.doService<group::DissolveGroup>(cb, g); }},
        {"quitGroup",
         [](auto cb, std::uint32_t g) { return serviceCenterMgr.doService<group::QuitGroup>(cb, g); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        // The case before has removed `local`, so the rows are set up again. This also empties the
        // recorded calls and deliveries that front() and only() look at.
        fresh();
        ASSERT_NE(c.start(observing(), local), 0u);
        ASSERT_TRUE(deliveries.waitFor(1));
        EXPECT_EQ(deliveries.only<result::BaseResult>()->resultcode, 200);
        EXPECT_EQ(store().calls_of(c.method).front().arguments, "groupNumber=300");
        // The callback still sees all the rows because removal comes after it. That is why the
        // next check polls instead of reading once.
        EXPECT_EQ(seenInCallback, initialState());
        EXPECT_TRUE(eventually([&] { return groupRows(local).empty(); }))
            << ::testing::PrintToString(groupRows(local));

        // A group never stored locally passes without a line; a refusal keeps the group.
        fresh();
        ASSERT_NE(c.start(deliveries.callback(), remoteOnly), 0u);
        // The refusal is set for `local` alone, so the command for `remoteOnly` started just
        // before is not affected by it.
        groups().refuse(c.method, local, {403, "no"});
        ASSERT_NE(c.start(deliveries.callback(), local), 0u);
        ASSERT_TRUE(deliveries.waitFor(2));
        // Local steps run after the callback, so two deliveries alone don't show that they are
        // over. A further command is run to its delivery before the rows and the log are checked.
        serviceCenterMgr.doService<group::SetGroupAlias>(deliveries.callback(), std::uint32_t{local},
                                                         std::string("probe"));
        ASSERT_TRUE(deliveries.waitFor(3));
        EXPECT_EQ(localState(), initialState());
        EXPECT_TRUE(linesWith("remove fail.").empty());
        EXPECT_TRUE(linesWith("remove group fail.").empty());
    }
}

TEST_F(GroupLifecycleTest, TransferGroupSetsTheOwnerAndBothRolesTogether) {
    ASSERT_NE(serviceCenterMgr.doService<group::TransferGroup>(observing(), std::uint32_t{local},
                                                               std::uint32_t{member}),
              0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    EXPECT_EQ(deliveries.only<result::BaseResult>()->resultcode, 200);
    EXPECT_EQ(store().calls_of("transferGroup").front().arguments, "groupNumber=300,reqUserNumber=6001");
    EXPECT_EQ(seenInCallback, initialState());
    // Three entries change: the card's owner becomes 6001, user 5151 drops from role 2 to 0, and
    // user 6001 rises from 0 to 2. Comparing the whole state also shows that the manager and the
    // other columns stay as they were.
    const auto expected =
        with(initialState(), {"user_id=6001", ownKey + "=0:0", lifecycleMemberKey + "=2:0"});
    EXPECT_TRUE(eventually([&] { return localState() == expected; }))
        << ::testing::PrintToString(localState());
}

TEST_F(GroupLifecycleTest, TransferGroupUndoesItsLocalStepsWhenOneCannotBeMade) {
    // The new owner is a member on the service only: its role has no local row to change.
    auto stranger = serverMember(6999);
    // The service must know 6999 as a member to accept the transfer; the failure then comes from
    // the local step alone.
    groups().put_members(local, {stranger});
    ASSERT_NE(
        serviceCenterMgr.doService<group::TransferGroup>(deliveries.callback(), std::uint32_t{local}, 6999u),
        0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    EXPECT_EQ(deliveries.only<result::BaseResult>()->resultcode, 200);
    // The caller has already been given 200, so the log line is the sign that the local step
    // failed. The unchanged state afterwards means the card's owner is not left as 6999 and 5151
    // keeps role 2.
    EXPECT_TRUE(eventually([&] { return linesWith("setMemberIdentity fail.").size() == 1; }));
    EXPECT_EQ(
        linesWith(" reqUserNumber=6999,", "parlo::service::group::rows::TransferGroup::handleDB").size(), 1u);
    EXPECT_EQ(localState(), initialState());

    // Nobody signed in when the local step runs (the callback signs the account's user out).
    deliveries.clear();
    ASSERT_NE(serviceCenterMgr.doService<group::TransferGroup>(
                  [&](std::uint32_t id, std::shared_ptr<result::BaseResult> record) {
                      // The callback runs between the service's answer and the local step, so
                      // clearing the user here lets the call itself succeed and makes the later
                      // step find no user.
                      parlo::manager::accountMgr.setUserId(0);
                      deliveries.callback()(id, std::move(record));
                  },
                  std::uint32_t{local}, std::uint32_t{member}),
              0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    EXPECT_TRUE(eventually([&] { return linesWith("UID == 0").size() == 1; }));
    // Signs the user in again after the failed step has been logged; the next transfer needs a
    // signed-in user.
    parlo::manager::accountMgr.setUserId(ownUser);
    EXPECT_EQ(localState(), initialState());

    // No local card at all: nothing is written.
    deliveries.clear();
    // With no row for `remoteOnly` in group_info, the step that sets the owner has nothing to
    // change. The "remote rows=0" entry in the state shows that no row was created instead.
    ASSERT_NE(serviceCenterMgr.doService<group::TransferGroup>(
                  deliveries.callback(), std::uint32_t{remoteOnly}, std::uint32_t{member}),
              0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    EXPECT_TRUE(eventually([&] { return linesWith("setUserId fail.").size() == 1; }));
    EXPECT_EQ(localState(), initialState());
}

TEST_F(GroupLifecycleTest, ASecondEqualDissolveWhileTheFirstRunsJoinsIt) {
    // Holds the first request at its completion log line, so it is still running when the equal
    // one is started.
    PauseAtLine pause("parlo::service::group::DissolveGroup::onCompleted");
    const auto first =
        serviceCenterMgr.doService<group::DissolveGroup>(deliveries.callback(), std::uint32_t{local});
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(pause.waitReached());
    // Joining shows in the return value: the second call gets the id of the first instead of a new
    // one.
    EXPECT_EQ(serviceCenterMgr.doService<group::DissolveGroup>(deliveries.callback(), std::uint32_t{local}),
              first);
    // The first request stays held until this point, so the wait for its delivery has to come
    // after the release.
    pause.release();
    ASSERT_TRUE(deliveries.waitFor(1));
    // The second call passed a callback too, and a delivery for it could arrive late. The probe
    // gives a known next delivery: if the dissolve were delivered twice, the second entry would
    // carry the first id and not the probe's.
    const auto probe = serviceCenterMgr.doService<group::SetGroupAlias>(
        deliveries.callback(), std::uint32_t{remoteOnly}, std::string("probe"));
    ASSERT_TRUE(deliveries.waitFor(2));
    EXPECT_EQ(deliveries.list().front().reqid, first);
    EXPECT_EQ(deliveries.list().back().reqid, probe);
    EXPECT_EQ(store().calls_of("dissolveGroup").size(), 1u);
}

}  // namespace
}  // namespace clients_test
