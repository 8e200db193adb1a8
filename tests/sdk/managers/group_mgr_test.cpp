#include "parlo_managers/group_mgr.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "contact_managers_fixture.h"
#include "group_records.h"

namespace {

using contact_managers_test::ContactManagersTest;
using contact_managers_test::groupCard;
using contact_managers_test::groupMember;
using parlo::manager::groupMgr;

constexpr unsigned kGroupModule = 2;

class GroupMgrTest : public ContactManagersTest {
protected:
    static std::vector<std::string> rowsOf(std::uint32_t groupId) {
        const std::string id = std::to_string(groupId);
        return {column("SELECT count(*) FROM group_info WHERE group_id = " + id)[0],
                column("SELECT count(*) FROM group_member_info WHERE group_id = " + id)[0]};
    }
};

// Only an SQL error fails a deletion: a placeholder, or a group whose members were never
// fetched, must go too (a vanished group's pending record and the user's leaving depend on it).
TEST_F(GroupMgrTest, DeletingAGroupFailsOnlyOnAnSqlError) {
    ASSERT_TRUE(groupMgr.saveUserGroup(groupCard(1, "card and members")));
    ASSERT_TRUE(groupMgr.saveGroupMembers(1, {groupMember(5, "five")}, true));
    ASSERT_TRUE(groupMgr.setGroupNeedFull(2));  // placeholder
    ASSERT_TRUE(groupMgr.saveUserGroup(groupCard(3, "card only")));
    ASSERT_TRUE(groupMgr.saveUserGroup(groupCard(5, "members refused")));
    ASSERT_TRUE(groupMgr.saveGroupMembers(5, {groupMember(6, "six")}, true));
    refuse("DELETE", "group_member_info", "OLD.group_id = 5");

    const struct {
        std::uint32_t id;
        bool deleted;
        std::vector<std::string> rowsAfter;
    } cases[] = {
        {1, true, {"0", "0"}},  {2, true, {"0", "0"}},
        {3, true, {"0", "0"}},  {4, true, {"0", "0"}},  // nothing stored
        {5, false, {"1", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(groupMgr.deleteGroup(c.id), c.deleted);
        EXPECT_EQ(rowsOf(c.id), c.rowsAfter);
    }
    EXPECT_TRUE(logged("GroupMgr::deleteGroup fail.  groupId=5, (int)recode=1,"));
    EXPECT_TRUE(groupMgr.removeGroup(4));
}

TEST_F(GroupMgrTest, EverythingIsStaleUntilTheModuleIsSynchronised) {
    ASSERT_TRUE(groupMgr.saveUserGroup(groupCard(1, "one")));
    setStatus(kGroupModule, 0);
    EXPECT_TRUE(groupMgr.isGroupNeedUpdate(1));
    EXPECT_TRUE(groupMgr.isGroupNeedDownload(1));

    setStatus(kGroupModule, 2);
    EXPECT_FALSE(groupMgr.isGroupNeedUpdate(1));
    EXPECT_TRUE(groupMgr.isGroupNeedDownload(1));
    EXPECT_TRUE(groupMgr.isGroupNeedUpdate(2));
    EXPECT_TRUE(groupMgr.isGroupNeedDownload(2));

    // Members stored without the flag leave the list undownloaded; with it the list counts.
    ASSERT_TRUE(groupMgr.saveGroupMembers(1, {groupMember(5, "five")}, false));
    EXPECT_TRUE(groupMgr.isGroupNeedDownload(1));
    ASSERT_TRUE(groupMgr.saveGroupMembers(1, {groupMember(6, "six"), groupMember(7, "seven")}, true));
    EXPECT_FALSE(groupMgr.isGroupNeedDownload(1));
    EXPECT_EQ(column("SELECT user_id FROM group_member_info WHERE group_id = 1 ORDER BY user_id"),
              (std::vector<std::string>{"6", "7"}));
    EXPECT_EQ(groupMgr.getGroupVersion(1), 0);
    EXPECT_EQ(groupMgr.getGroupVersion(2), -1);
}

TEST_F(GroupMgrTest, AFailedCardLeavesTheListAsBefore) {
    ASSERT_TRUE(groupMgr.saveUserGroups({groupCard(1, "one")}, false));
    refuse("INSERT", "group_info", "NEW.group_id = 3");
    EXPECT_FALSE(
        groupMgr.saveUserGroups({groupCard(2, "two"), groupCard(3, "three"), groupCard(4, "four")}, true));
    EXPECT_EQ(column("SELECT group_id FROM group_info"), std::vector<std::string>{"1"});
    EXPECT_TRUE(logged("TGroupInfo save failed."));

    EXPECT_TRUE(groupMgr.saveUserGroups({}, true));
    EXPECT_TRUE(column("SELECT group_id FROM group_info").empty());
}

TEST_F(GroupMgrTest, AFullPullMarksOrPlacesTheGroup) {
    ASSERT_TRUE(groupMgr.saveUserGroup(groupCard(1, "one")));
    ASSERT_TRUE(groupMgr.saveGroupMembers(1, {groupMember(5, "five")}, true));
    ASSERT_TRUE(groupMgr.setGroupNeedFull(1));
    ASSERT_TRUE(groupMgr.setGroupNeedFull(2));
    EXPECT_EQ(
        column("SELECT group_id || '|' || update_time || '|' || download_time FROM group_info ORDER BY 1"),
        (std::vector<std::string>{"1|0|0", "2|0|0"}));
    std::list<std::uint32_t> stale;
    ASSERT_TRUE(groupMgr.getNeedUpdateGroups(stale));
    EXPECT_EQ(stale, (std::list<std::uint32_t>{1, 2}));
}

}  // namespace
