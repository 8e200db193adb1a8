#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "contact_managers_fixture.h"
#include "group_records.h"
#include "parlo_managers/group_mgr.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_tables/t_contact_sync_info.h"

namespace {

using contact_managers_test::ContactManagersTest;
using contact_managers_test::groupCard;
using contact_managers_test::groupMember;
using parlo::manager::groupMgr;
using parlo::manager::syncVersionMgr;
using sdk_fakes::RecordedRequest;
using VersionRecord = parlo::manager::GroupMgr::GroupVersionRecord;

constexpr unsigned kSyncGroupModule = 2;
const std::string kVersionRecords = "parlo::service::group::SyncGroupVersionRecords";

class GroupVersionSyncTest : public ContactManagersTest {
protected:
    void SetUp() override {
        ContactManagersTest::SetUp();
        setStatus(kSyncGroupModule, 0);
    }

    // A stored group; `downloaded` with its member list.
    static void storeGroup(std::int32_t id, bool downloaded) {
        ASSERT_TRUE(groupMgr.saveUserGroup(groupCard(id, "group " + std::to_string(id), 2)));
        if (downloaded) {
            ASSERT_TRUE(groupMgr.saveGroupMembers(id, {groupMember(5, "five"), groupMember(6, "six")}, true));
        }
    }

    // What the version-record request does with a reply of `code`.
    static void completeVersionRecord(std::uint32_t groupId, int code, const VersionRecord& record = {}) {
        bool handled = false;
        if (code == 200) handled = groupMgr.syncVersionRecord(groupId, record);
        if (code == 5001) handled = groupMgr.setGroupNeedFull(groupId);
        if (code == 5002) handled = groupMgr.deleteGroup(groupId);
        if (handled) parlo::database::user::TSyncInfo::getInstance()->remove(kSyncGroupModule, groupId, 0);
        syncVersionMgr.setModuleSyncStatus(kSyncGroupModule, handled ? 2 : 1);
    }

    static int status() { return syncVersionMgr.getModuleSyncStatus(kSyncGroupModule); }
    static std::vector<std::string> groupRows() {
        return column(
            "SELECT group_id || '|' || group_name || '|' || group_type || '|' || ifnull(group_version, '-') "
            "FROM group_info ORDER BY group_id");
    }
    static std::vector<std::string> memberRows(std::uint32_t groupId) {
        return column("SELECT user_id FROM group_member_info WHERE group_id = " + std::to_string(groupId) +
                      " ORDER BY user_id");
    }
};

TEST_F(GroupVersionSyncTest, WithoutRecordsTheModuleSucceedsAtOnce) {
    EXPECT_TRUE(groupMgr.startSyncLatestVersion());
    EXPECT_EQ(status(), 2);
    EXPECT_TRUE(requests_.requests().empty());
}

TEST_F(GroupVersionSyncTest, ChangesOfGroupsWithoutMembersOrRowAreAskedForAtOnce) {
    storeGroup(1, false);
    storeGroup(2, false);
    storeGroup(3, false);
    pending(kSyncGroupModule, {20}, {}, {1, 2, 3, 9});

    EXPECT_TRUE(groupMgr.startSyncLatestVersion());
    EXPECT_EQ(requests_.requests(),
              (std::vector<RecordedRequest>{{"parlo::service::group::GetGroupInfo", {9, true}},
                                            {"parlo::service::group::GetGroupsMembers", {1, 2, 3}}}));
    EXPECT_EQ(column("SELECT group_id || '|' || update_time || '|' || download_time FROM group_info "
                     "WHERE group_id IN (9, 20) ORDER BY group_id"),
              (std::vector<std::string>{"9|0|0", "20|0|0"}));
    EXPECT_TRUE(pendingIds(kSyncGroupModule).empty());
    EXPECT_EQ(status(), 2);
    EXPECT_TRUE(logged(" groupId=1, not download!"));
    EXPECT_TRUE(logged(" groupId=9, not exsits!!!"));
}

// The version-record requests settle the module together: pending until every completion is in,
// failed when one of them failed.
TEST_F(GroupVersionSyncTest, VersionRecordRequestsSettleTheModuleTogether) {
    const struct {
        const char* name;
        int secondCode;
        int settled;
    } cases[] = {{"both succeed", 200, 2}, {"the second fails", 500, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM group_info");
        storeGroup(1, true);
        storeGroup(2, true);
        pending(kSyncGroupModule, {}, {}, {1, 2});
        setStatus(kSyncGroupModule, 0);
        const auto started = requests_.requests().size();

        EXPECT_TRUE(groupMgr.startSyncLatestVersion());
        const auto requests = requests_.requests();
        ASSERT_EQ(requests.size(), started + 2);
        EXPECT_EQ(requests[started], (RecordedRequest{kVersionRecords, {1}}));
        EXPECT_EQ(requests[started + 1], (RecordedRequest{kVersionRecords, {2}}));
        EXPECT_EQ(pendingIds(kSyncGroupModule), (std::vector<std::string>{"1", "2"}));
        EXPECT_EQ(status(), 0);

        VersionRecord record;
        record.__set_version(4);
        completeVersionRecord(1, 200, record);
        EXPECT_EQ(status(), 0);
        completeVersionRecord(2, c.secondCode, record);
        EXPECT_EQ(status(), c.settled);
        EXPECT_EQ(pendingIds(kSyncGroupModule),
                  c.settled == 2 ? std::vector<std::string>{} : std::vector<std::string>{"2"});
    }
}

TEST_F(GroupVersionSyncTest, DeletedGroupsGoWithTheirMembers) {
    storeGroup(1, true);
    storeGroup(2, false);
    pending(kSyncGroupModule, {}, {1, 2, 3}, {});
    EXPECT_TRUE(groupMgr.startSyncLatestVersion());
    EXPECT_TRUE(groupRows().empty());
    EXPECT_TRUE(memberRows(1).empty());
    EXPECT_TRUE(pendingIds(kSyncGroupModule).empty());
    EXPECT_EQ(status(), 2);
}

TEST_F(GroupVersionSyncTest, AFailedDeletionKeepsEarlierOnesAndFailsTheModule) {
    storeGroup(1, true);
    storeGroup(2, true);
    refuse("DELETE", "group_info", "OLD.group_id = 2");
    pending(kSyncGroupModule, {}, {1, 2}, {});
    EXPECT_FALSE(groupMgr.startSyncLatestVersion());
    EXPECT_EQ(column("SELECT group_id FROM group_info"), std::vector<std::string>{"2"});
    EXPECT_EQ(pendingIds(kSyncGroupModule), std::vector<std::string>{"2"});
    EXPECT_EQ(status(), 1);
}

TEST_F(GroupVersionSyncTest, ARecordSkipsUnsentFieldsAndMembersNeverFetched) {
    storeGroup(1, false);
    VersionRecord record;
    auto card = groupCard(1, "renamed", -1);
    record.__set_groupInfo(card);
    record.__set_groupMembers({groupMember(7, "seven")});
    record.__set_version(9);

    EXPECT_TRUE(groupMgr.syncVersionRecord(1, record));
    EXPECT_EQ(groupRows(), std::vector<std::string>{"1|renamed|2|9"});
    EXPECT_TRUE(memberRows(1).empty());

    // Once the members were fetched their changes are applied.
    ASSERT_TRUE(groupMgr.saveGroupMembers(1, {groupMember(5, "five")}, true));
    EXPECT_TRUE(groupMgr.syncVersionRecord(1, record));
    EXPECT_EQ(memberRows(1), (std::vector<std::string>{"5", "7"}));
}

// The application hears of removals only once they are committed.
TEST_F(GroupVersionSyncTest, RemovalsAreToldAfterTheCommitOnly) {
    const struct {
        const char* name;
        std::set<std::int32_t> deletes;
        bool versionRefused;
        bool applied;
        std::vector<std::string> calls;
        std::vector<std::string> groupsAfter;
        std::vector<std::string> membersAfter;
    } cases[] = {
        {"members leave", {6}, false, true, {"OnGroupMemberRemove 1 6"}, {"1|group 1|2|3"}, {"5"}},
        {"the user leaves",
         {5, static_cast<std::int32_t>(kOwnId)},
         false,
         true,
         {"OnGroupRemove [1]"},
         {},
         {}},
        {"the version is refused", {6}, true, false, {}, {"1|group 1|2|-"}, {"5", "6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DROP TRIGGER IF EXISTS refuse_version");
        exec("DELETE FROM group_info");
        exec("DELETE FROM group_member_info");
        calls_->clear();
        storeGroup(1, true);
        if (c.versionRefused) {
            exec(
                "CREATE TRIGGER refuse_version BEFORE UPDATE OF group_version ON group_info "
                "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
        }
        VersionRecord record;
        record.__set_deletes(c.deletes);
        record.__set_version(3);

        EXPECT_EQ(groupMgr.syncVersionRecord(1, record), c.applied);
        EXPECT_EQ(calls(), c.calls);
        EXPECT_EQ(groupRows(), c.groupsAfter);
        EXPECT_EQ(memberRows(1), c.membersAfter);
    }
    EXPECT_TRUE(logged("setGroupVersion failed.  groupId=1, record.version=3,"));
}

}  // namespace
