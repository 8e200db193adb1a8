// The user's group list, the member lists of several groups and the group version sync against
// the loopback's group service: local answers, what is stored and removed, the group module's
// version and sync status, and what the group sync handler hears.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "group_test_support.h"
#include "parlo_clients/get_groups_members.h"
#include "parlo_clients/get_user_groups.h"
#include "parlo_clients/sync_group_version_records.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_services/service_center_mgr.h"

namespace clients_test {
namespace {

using parlo::manager::serviceCenterMgr;
using parlo::manager::syncVersionMgr;
namespace group = parlo::service::group;
namespace result = parlo::service::result;

// Checks three outcomes of the group list, member list and version requests: the delivered record,
// the rows left in the local tables and the calls the sync handler recorded. Requests with a
// callback are awaited through the deliveries, those without by their id leaving the service
// center. Tests that run several rounds share the tables and the recorded calls between rounds, so
// they rebuild what they compare. The version sync fixture extends the list fixture with one group
// that has a change pending.
constexpr auto own = static_cast<std::int32_t>(GroupClientsTest::ownUser);

std::vector<std::wstring> names(const std::list<parlo::types::GroupInfo>& cards) {
    std::vector<std::wstring> found;
    for (const auto& card : cards) found.push_back(card.name);
    return found;
}

class GroupListSyncTest : public GroupClientsTest {
protected:
    // The list tests count on having no module version at the start: with none, the first list
    // request goes to the service instead of the database.
    void SetUp() override {
        GroupClientsTest::SetUp();
        forgetModuleVersion();
    }

    static void forgetModuleVersion() { exec("delete from user_version"); }

    // Waits until the request without callback `reqid` has completed.
    static void finish(std::uint32_t reqid) {
        // Zero would mean that no request was started, and waiting on it would prove nothing. A
        // failed assertion returns from this helper only, so the calling test still runs its
        // remaining checks.
        ASSERT_NE(reqid, 0u);
        ASSERT_TRUE(eventually([&] { return !serviceCenterMgr.exists(reqid); }));
    }

    // Gives one "group:user" text per row, sorted by group and then user, so that tests can
    // compare the whole table with a fixed list.
    static std::vector<std::string> members() {
        return column("select group_id || ':' || user_id from group_member_info order by group_id, user_id");
    }
};

TEST_F(GroupListSyncTest, WithoutAModuleVersionTheListIsReadAndStoredThenAnsweredLocally) {
    groups().put_group(serverCard(5, "five"), {serverMember(own)});
    groups().put_group(serverCard(9, "nine"), {serverMember(own), serverMember(2)});
    // This group lacks the own user, so it must appear neither in the answer nor in the table.
    groups().put_group(serverCard(12, "not mine"), {serverMember(2)});
    groups().set_list_version(own, 33);

    ASSERT_NE(serviceCenterMgr.doService<group::GetUserGroups>(deliveries.callback()), 0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    auto record = deliveries.only<result::UserGroupsResult>();
    EXPECT_EQ(record->resultcode, 200);
    EXPECT_EQ(names(record->result), (std::vector<std::wstring>{L"five", L"nine"}));
    EXPECT_EQ(localCards(), (std::vector<std::string>{"5:five:1", "9:nine:1"}));
    EXPECT_EQ(syncVersionMgr.getModuleVersion(2), 33);

    // Makes group 9 alone due for a refresh. The second list is still answered from the database,
    // but a getGroupInfos call for 9 follows it.
    exec("update group_info set update_time = 0 where group_id = 9");
    deliveries.clear();
    ASSERT_NE(serviceCenterMgr.doService<group::GetUserGroups>(deliveries.callback()), 0u);
    ASSERT_TRUE(deliveries.waitFor(1));
    record = deliveries.only<result::UserGroupsResult>();
    EXPECT_EQ(record->resultcode, 200);
    EXPECT_EQ(names(record->result).size(), 2u);
    EXPECT_EQ(sent("getUserGroups"), 1u) << "the second list comes from the database";
    // The refresh may end after the list was delivered, so the handler's calls are polled for
    // instead of read at once.
    ASSERT_TRUE(eventually([&] { return !handlerCalls->calls().empty(); }));
    EXPECT_EQ(handlerCalls->calls(), (std::vector<std::string>{"OnGroupInfoUpdate [9]"}));
    EXPECT_EQ(store().calls_of("getGroupInfos").at(0).arguments, "groupNumbers=9");
}

TEST_F(GroupListSyncTest, ListModeFindsTheAskedGroupsLocallyOrFromTheService) {
    groups().put_group(serverCard(5, "five"), {serverMember(own)});
    // The order of the rounds matters: the first reads from the service and leaves behind what
    // lets the second be answered locally.
    for (const bool local : {false, true}) {
        SCOPED_TRACE(local ? "local" : "service");
        deliveries.clear();
        // The call count runs on through both rounds, so each round compares the difference: 1 for
        // the service, then 0.
        const auto before = sent("getUserGroups");
        ASSERT_NE(serviceCenterMgr.doService<group::GetUserGroups>(deliveries.callback(),
                                                                   std::vector<std::uint32_t>{5, 9}),
                  0u);
        ASSERT_TRUE(deliveries.waitFor(1));
        const auto record = deliveries.only<result::GroupInfosResult>();
        EXPECT_EQ(record->resultcode, 200);
        EXPECT_EQ(names(record->groupInfos), (std::vector<std::wstring>{L"five"}));
        // Group 9 exists on neither side. It is named in notFound while the result code stays 200.
        EXPECT_EQ(record->notFound, (std::list<std::uint32_t>{9}));
        EXPECT_EQ(sent("getUserGroups") - before, local ? 0u : 1u);
    }
}

TEST_F(GroupListSyncTest, OnlyTheFullPullDropsStoredGroupsTheServiceNoLongerLists) {
    groups().put_group(serverCard(5, "five"), {serverMember(own)});
    // Both rounds start with group 5 known only to the service and group 9 only locally. A plain
    // pull adds 5 and keeps 9; the full pull also drops 9 and reports it.
    const struct {
        bool isClear;
        std::vector<std::string> cards;
        std::vector<std::string> calls;
    } cases[] = {
        {false, {"5:five:1", "9:old nine:1"}, {}},
        {true, {"5:five:1"}, {"OnGroupRemove [9]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.isClear);
        // Rows, module version and recorded calls are reset, since the previous round would
        // otherwise decide what this one finds.
        exec("delete from group_info");
        exec("delete from group_member_info");
        forgetModuleVersion();
        handlerCalls->clear();
        storeLocal(9, "old nine", true);
        exec("insert into group_member_info (group_id, user_id) values (9, 2)");
        finish(serviceCenterMgr.doServiceNoCB<group::GetUserGroups>(c.isClear));
        EXPECT_EQ(localCards(), c.cards);
        EXPECT_EQ(handlerCalls->calls(), c.calls);
        // The single member row belongs to group 9, so an empty table shows that it went together
        // with its group. It also shows that the list pull stores no members for group 5.
        EXPECT_EQ(members().empty(), c.isClear);
    }
}

TEST_F(GroupListSyncTest, MemberListsOfSeveralGroupsAreStoredPerGroup) {
    for (const std::int32_t number : {1, 2, 3}) {
        // User 40 + number differs per group (group 3 gets 43), so a member stored under the wrong
        // group would show.
        groups().put_group(serverCard(number, "g"), {serverMember(own), serverMember(40 + number)});
        storeLocal(static_cast<std::uint32_t>(number), "g", true);
    }
    // Only group 2 is refused. Groups 1 and 3 must still be stored, while 2 gets no members and
    // keeps a download_time of 0.
    groups().refuse("getGroupsMembers", 2, {500, "busy"});
    finish(serviceCenterMgr.doServiceNoCB<group::GetGroupsMembers>(std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(members(), (std::vector<std::string>{"1:41", "1:5151", "3:43", "3:5151"}));
    EXPECT_EQ(column("select group_id || ':' || (download_time != 0) from group_info order by group_id"),
              (std::vector<std::string>{"1:1", "2:0", "3:1"}));
    // All three numbers travel in one request, although the outcome is decided per group.
    EXPECT_EQ(store().calls_of("getGroupsMembers").at(0).arguments, "groupNumbers=1;2;3");
}

// Group 7 stored at version 3 with the own user and user 2, its members downloaded, and a pending
// change record; the module's sync pending.
class GroupVersionSyncTest : public GroupListSyncTest {
protected:
    void SetUp() override {
        GroupListSyncTest::SetUp();
        prepare();
    }

    // Rebuilds the same state on both sides, so a test with several rounds can call it before
    // each. The handler's recorded calls are not cleared here; a round that expects none relies on
    // the earlier ones having caused none.
    static void prepare() {
        exec("delete from group_info");
        exec("delete from group_member_info");
        exec("delete from sync_version_info");
        groups().clear();
        groups().put_group(serverCard(7, "seven"), {serverMember(own), serverMember(2)}, 3);
        storeLocal(7, "seven", true);
        // Matches the service's version 3, so the next change there is the first one the local
        // side lacks. No condition is needed, as the table holds only group 7 at this point.
        exec("update group_info set group_version = 3, download_time = 1000");
        // 5151 is the own user written out; it has to agree with ownUser, or the removal of the
        // own user would not match this row.
        exec("insert into group_member_info (group_id, user_id) values (7, 5151), (7, 2)");
        exec(
            "insert into sync_version_info (id, module_type, sync_type, local_version, server_version) "
            "values (7, 2, 1, 3, 4)");
        // Starts from 0 so that a later 1 or 2 must come from the sync under test.
        syncVersionMgr.setModuleSyncStatus(2, 0);
    }

    static std::size_t pendingRecords() { return column("select id from sync_version_info").size(); }
};

TEST_F(GroupVersionSyncTest, DeletesRemoveAMemberOrTheWholeGroupWhenTheyNameTheOwnUser) {
    groups().remove_members(7, {2});
    finish(serviceCenterMgr.doServiceNoCB<group::SyncGroupVersionRecords>(7u));
    EXPECT_EQ(members(), (std::vector<std::string>{"7:5151"}));
    // Removing one member moved the service's group from version 3 to 4, and the sync stored that
    // new version.
    EXPECT_EQ(column("select group_version from group_info"), (std::vector<std::string>{"4"}));
    EXPECT_EQ(handlerCalls->calls(), (std::vector<std::string>{"OnGroupMemberRemove 7 2"}));
    EXPECT_EQ(syncVersionMgr.getModuleSyncStatus(2), 2);
    EXPECT_EQ(pendingRecords(), 0u);
    EXPECT_EQ(store().calls_of("syncGroupVersionRecords").at(0).arguments, "groupNumber=7,currentVersion=3");

    // Continues from the state the first sync left, without a new prepare: the stored version is
    // now 4, which the second request sends as currentVersion.
    handlerCalls->clear();
    groups().remove_members(7, {own});
    finish(serviceCenterMgr.doServiceNoCB<group::SyncGroupVersionRecords>(7u));
    EXPECT_TRUE(localCards().empty());
    EXPECT_TRUE(members().empty());
    // Losing the own user is reported as the removal of the group, with no member removal beside
    // it.
    EXPECT_EQ(handlerCalls->calls(), (std::vector<std::string>{"OnGroupRemove [7]"}));
    EXPECT_EQ(store().calls_of("syncGroupVersionRecords").at(1).arguments, "groupNumber=7,currentVersion=4");
}

using Answer = void (*)(loopback::GroupStore&);

TEST_F(GroupVersionSyncTest, TheServicesCodesDecideTheRowsTheRecordsAndTheStatus) {
    // The numbers are what must remain after the sync: group rows, pending records and the
    // module's sync status. Only the failed request keeps its record, with status 1; the other two
    // end with no record and status 2.
    const struct {
        const char* name;
        Answer answer;
        std::size_t cards;
        std::size_t records;
        int status;
    } cases[] = {
        {"5001: read whole again",
         [](loopback::GroupStore& store) { store.put_group(serverCard(7, "seven"), {}, 10); }, 1, 0, 2},
        {"5002: gone", [](loopback::GroupStore& store) { store.remove_group(7); }, 0, 0, 2},
        {"404: failed",
         [](loopback::GroupStore& store) {
             store.refuse("syncGroupVersionRecords", 7, {404, "not found"});
         },
         1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the case's answer, because it clears the service's groups and would
        // undo the change the case makes.
        prepare();
        c.answer(groups());
        finish(serviceCenterMgr.doServiceNoCB<group::SyncGroupVersionRecords>(7u));
        EXPECT_EQ(localCards().size(), c.cards);
        EXPECT_EQ(pendingRecords(), c.records);
        EXPECT_EQ(syncVersionMgr.getModuleSyncStatus(2), c.status);
        // Even the group that is gone loses its row without a call to the handler, unlike the
        // delete that names the own user.
        EXPECT_TRUE(handlerCalls->calls().empty());
    }
}

}  // namespace
}  // namespace clients_test
