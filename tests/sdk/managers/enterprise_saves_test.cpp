/*
 * Covers what enterpriseMgr writes: whole organisation files, the user's list of enterprises,
 * resets that ask for a new full pull, deletions and single member cards. Tests save through the
 * manager and then compare the tables by SQL, so they see stored rows and not just return values.
 * Several of them use failOn to refuse one statement midway and check that the call returns false
 * and the earlier rows are back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "enterprise_test_support.h"
#include "parlo_tables/t_user_info.h"

namespace enterprise_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Builds a file whose version is always 12 and which always carries cards for users 1 and 2 and
// public data for user 1, whatever departments and members are passed. The public data is what
// makes saveEnterFile write user_info as well.
rpc::EnterFileInfoSearch organisation(std::int32_t enterId, std::vector<rpc::DepartmentInfo> depts,
                                      std::vector<rpc::DeptMemberInfo> members) {
    rpc::EnterFileInfoSearch file;
    file.enterId = enterId;
    file.version = 12;
    file.__set_depts(std::move(depts));
    file.__set_deptUsers(std::move(members));
    file.users = {card(enterId, 1), card(enterId, 2)};
    rpc::UserPublicInfoSearch user;
    user.userNumber = 1;
    user.nickName = "one";
    file.__set_userPublics({user});
    return file;
}

class EnterpriseSavesTest : public EnterpriseTest {
protected:
    static std::vector<std::string> userCounts(std::int32_t enterId) {
        // In SQL, joining text with NULL gives NULL, so IFNULL keeps the department readable: a
        // count that was never written shows as "A=NULL" and cannot pass for "A=0".
        return column(
            "SELECT dept_id || '=' || IFNULL(user_count, 'NULL') FROM department_info WHERE enter_id = " +
            std::to_string(enterId) + " ORDER BY dept_id");
    }
};

struct CountCase {
    const char* name;
    std::vector<rpc::DepartmentInfo> depts;
    std::vector<rpc::DeptMemberInfo> members;
    std::vector<std::string> counts;
};

// Memberships count in their department and every ancestor; ids from the server may leave the
// file or loop, and the walk still ends.
TEST_F(EnterpriseSavesTest, MemberCountsClimbToTheRootAndEndOnUnknownIdsAndCycles) {
    // In the tree, B has two memberships and C one, so A gets 2 + 1 = 3: user 1 sits in both and
    // counts twice. In the cycle, the membership in X adds 1 to X and 1 to Y, and the walk stops
    // on coming back to X. Q is not a department of its file, so its membership adds to no count.
    const CountCase cases[] = {
        {"tree",
         {department("A", "0"), department("B", "A"), department("C", "A")},
         {membership(5, "B", 1), membership(5, "B", 2), membership(5, "C", 1)},
         {"A=3", "B=2", "C=1"}},
        {"no members", {department("A", "0"), department("B", "A")}, {}, {"A=0", "B=0"}},
        {"cycle", {department("X", "Y"), department("Y", "X")}, {membership(5, "X", 1)}, {"X=1", "Y=1"}},
        {"unknown parent", {department("D", "Z")}, {membership(5, "D", 1)}, {"D=1"}},
        {"membership outside the file", {department("A", "0")}, {membership(5, "Q", 1)}, {"A=0"}},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share enterprise 5, so each save must also clear the departments of the case
        // before; a leftover would show up in the counts.
        ASSERT_TRUE(enterpriseMgr.saveEnterFile(organisation(5, c.depts, c.members)));
        EXPECT_THAT(userCounts(5), ElementsAreArray(c.counts));
    }
    EXPECT_TRUE(logged("department outside the file."));
}

TEST_F(EnterpriseSavesTest, FileReplacesTheOrganisationAndMarksTheEnterpriseDownloaded) {
    // Starting from download time 0, version 0 and a pending update record lets the checks below
    // see the save change all three.
    storeEnterprise(5, 0, 0);
    pending({}, {}, {5});
    ASSERT_TRUE(enterpriseMgr.saveEnterFile(
        organisation(5, {department("A", "0"), department("B", "A")}, {membership(5, "B", 1)})));
    // The second file drops department B and the membership of user 1, so only A with user 2 may
    // remain.
    ASSERT_TRUE(
        enterpriseMgr.saveEnterFile(organisation(5, {department("A", "0")}, {membership(5, "A", 2)})));

    EXPECT_THAT(userCounts(5), ElementsAre("A=1"));
    EXPECT_THAT(rows("dept_member_info", "dept_id || ':' || user_id", "dept_id"), ElementsAre("A:2"));
    EXPECT_THAT(column("SELECT version FROM enter_info WHERE enter_id = 5"), ElementsAre("12"));
    EXPECT_FALSE(enterpriseMgr.isEnterNeedDownload(5));
    EXPECT_THAT(pendingIds(), IsEmpty());
    EXPECT_THAT(column("SELECT nick_name FROM user_info WHERE user_id = 1"), ElementsAre("one"));
}

// A refused step of the organisation, or of the members' public data, leaves the stored
// organisation as it was, and the call says so.
TEST_F(EnterpriseSavesTest, FailedFileKeepsTheOldOrganisationAndReportsFalse) {
    struct Case {
        const char* name;
        std::vector<rpc::DepartmentInfo> depts;
        // Null when the file itself causes the failure, here by naming department N twice.
        const char* failingTable;
    };
    const Case cases[] = {
        {"repeated department", {department("N", "0"), department("N", "0")}, nullptr},
        {"public user data", {department("N", "0")}, "user_info"},
    };
    storeEnterprise(5, 1000, 4);
    ASSERT_TRUE(
        enterpriseMgr.saveEnterFile(organisation(5, {department("A", "0")}, {membership(5, "A", 1)})));
    // The successful save above wrote version 12 and its own download time. Known values are put
    // back so that a failed save touching either one would show.
    exec("UPDATE enter_info SET version = 4, download_time = 1000 WHERE enter_id = 5");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The trigger is not removed afterwards, so a case that needs one must come after those
        // that expect user_info to accept inserts.
        if (c.failingTable) failOn(c.failingTable, "INSERT");
        EXPECT_FALSE(enterpriseMgr.saveEnterFile(organisation(5, c.depts, {membership(5, "N", 2)})));
        EXPECT_THAT(userCounts(5), ElementsAre("A=1"));
        EXPECT_THAT(rows("dept_member_info", "dept_id || ':' || user_id", "dept_id"), ElementsAre("A:1"));
        EXPECT_THAT(column("SELECT version || '/' || download_time FROM enter_info WHERE enter_id = 5"),
                    ElementsAre("4/1000"));
    }
}

TEST_F(EnterpriseSavesTest, UserEntersAreWrittenWholeOrNotAtAll) {
    storeEnterprise(1, 1000, 9);
    // Enterprise 1 takes the new name but keeps version 9 and download time 1000, since the list
    // carries neither. Enterprise 3 is new and has no download yet.
    ASSERT_TRUE(enterpriseMgr.saveUserEnters({enterInfo(1, "renamed"), enterInfo(3, "three")}, 3, false));
    EXPECT_THAT(
        rows("enter_info",
             "enter_id || ':' || enter_name || ':' || IFNULL(version, 0) || ':' || IFNULL(download_time, 0)",
             "enter_id"),
        ElementsAre("1:renamed:9:1000", "3:three:0:0"));
    EXPECT_EQ(enterpriseMgr.getMasterEnter(), 3);

    // Both statements are refused for 8, so the test does not depend on which one the save uses.
    // Enterprise 7 comes first in the list and has to be rolled back, along with the change of
    // master.
    failOn("enter_info", "INSERT", "NEW.enter_id = 8");
    failOn("enter_info", "UPDATE", "NEW.enter_id = 8");
    EXPECT_FALSE(enterpriseMgr.saveUserEnters({enterInfo(7, "seven"), enterInfo(8, "eight")}, 7, false));
    EXPECT_EQ(enterpriseMgr.getMasterEnter(), 3);
    EXPECT_THAT(rows("enter_info", "enter_id", "enter_id"), ElementsAre("1", "3"));
}

TEST_F(EnterpriseSavesTest, NeedFullMakesThePlaceholderOrResetsTheTimesAndTheGroupsDownloads) {
    exec("INSERT INTO group_info (group_id, enter_id, download_time) VALUES (70, 5, 99), (71, 6, 99)");
    storeEnterprise(6, 1000, 4);
    // Enterprise 5 has no row, so it gets a placeholder named after its id with zero version and
    // times. Enterprise 6 keeps its name and version 4 and loses only its times.
    ASSERT_TRUE(enterpriseMgr.setEnterNeedFull(5));
    ASSERT_TRUE(enterpriseMgr.setEnterNeedFull(6));
    EXPECT_THAT(rows("enter_info",
                     "enter_id || ':' || enter_name || ':' || version || ':' || update_time || ':' || "
                     "download_time",
                     "enter_id"),
                ElementsAre("5:5:0:0:0", "6:enter 6:4:0:0"));
    EXPECT_THAT(rows("group_info", "download_time", "group_id"), ElementsAre("0", "0"));
}

TEST_F(EnterpriseSavesTest, DeleteRollsBackWhenAMembershipRemovalFails) {
    storeEnterprise(5);
    ASSERT_TRUE(enterpriseMgr.saveDepartmentInfo(department("A", "0")));
    ASSERT_TRUE(enterpriseMgr.saveDeptMemberInfo(membership(5, "A", 1)));
    // The refused statement is on one table, yet the enterprise and department rows must survive
    // too, which holds only if the whole deletion is a single transaction.
    failOn("dept_member_info", "DELETE");

    EXPECT_FALSE(enterpriseMgr.deleteEnter(5));
    EXPECT_THAT(rows("enter_info", "enter_id", "enter_id"), ElementsAre("5"));
    EXPECT_THAT(rows("department_info", "dept_id", "dept_id"), ElementsAre("A"));
    EXPECT_TRUE(logged("delete failed!!!"));
}

TEST_F(EnterpriseSavesTest, MemberCardTakesOnlyItsFlaggedFields) {
    // A card with user id 0 is refused.
    EXPECT_FALSE(enterpriseMgr.saveEnterUserInfo(card(5, 0), true));
    rpc::EnterUserInfo full = card(5, 1);
    full.__set_mobile("100");
    full.__set_email("a@b");
    ASSERT_TRUE(enterpriseMgr.saveEnterUserInfo(full, false));
    EXPECT_THAT(rows("enter_user_info", "mobile || ':' || email || ':' || update_time", "user_id"),
                ElementsAre("100:a@b:0"));
    // The email is not flagged here, so the stored a@b has to survive while the mobile changes.
    // The last argument decides the update time: false left it at 0, true sets it.
    rpc::EnterUserInfo change = card(5, 1);
    change.__set_mobile("200");
    ASSERT_TRUE(enterpriseMgr.saveEnterUserInfo(change, true));
    EXPECT_THAT(rows("enter_user_info", "mobile || ':' || email || ':' || (update_time > 0)", "user_id"),
                ElementsAre("200:a@b:1"));
}

}  // namespace
}  // namespace enterprise_test
