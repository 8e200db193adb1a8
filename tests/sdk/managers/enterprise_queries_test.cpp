/*
 * Exercises the read side of enterpriseMgr against a small set of rows: whether cards, memberships
 * and organisations are due for a refresh, which enterprises are listed, which one is master, and
 * what remains after a removal. SetUp stores one fresh and one stale user in enterprise 5, and the
 * tests vary the module status or the rows around them. Freshness depends on both status and
 * stored times, the download check on the stored time alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "enterprise_test_support.h"

namespace enterprise_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class EnterpriseQueriesTest : public EnterpriseTest {
protected:
    void SetUp() override {
        EnterpriseTest::SetUp();
        // Cards: user 1 fresh, user 2 to be pulled; memberships of department A likewise.
        rpc::EnterUserInfo fresh = card(5, 1);
        ASSERT_TRUE(enterpriseMgr.saveEnterUserInfo(fresh, true));
        ASSERT_TRUE(enterpriseMgr.saveEnterUserInfo(card(5, 2), false));
        ASSERT_TRUE(enterpriseMgr.saveDeptMemberInfo(membership(5, "A", 1)));
        ASSERT_TRUE(enterpriseMgr.saveDeptMemberInfo(membership(5, "A", 2)));
        // saveDeptMemberInfo takes no freshness flag, so the membership of user 2 is made stale by
        // hand to match its card, saved with false above.
        exec("UPDATE dept_member_info SET update_time = 0 WHERE user_id = 2");
    }
};

TEST_F(EnterpriseQueriesTest, FreshnessFollowsTheModuleStatusAndTheStoredTimes) {
    struct Case {
        int status;
        bool freshUserStale;  // card and membership of user 1
        bool freshListStale;  // the list {1, 3}: 3 has no row
        bool wholeListStale;  // the empty list: every card / membership of the enterprise
    };
    // Under status 2 the list {1, 3} is fresh although 3 has no row, while the empty list is stale
    // because it takes in user 2, whose times are 0. Under 0 and 1 all three are stale.
    const Case cases[] = {{0, true, true, true}, {1, true, true, true}, {2, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        setStatus(SyncVersionMgr::enterprise, c.status);
        EXPECT_EQ(enterpriseMgr.isEnterUserNeedUpdate(5, 1), c.freshUserStale);
        EXPECT_TRUE(enterpriseMgr.isEnterUserNeedUpdate(5, 2));
        EXPECT_EQ(enterpriseMgr.isDeptMemberNeedUpdate(5, "A", 1), c.freshUserStale);
        EXPECT_EQ(enterpriseMgr.isEnterUsersNeedUpdate(5, {1, 3}), c.freshListStale);
        EXPECT_EQ(enterpriseMgr.isDeptMembersNeedUpdate(5, "A", {1, 3}), c.freshListStale);
        // With no row to look at, the status alone decides.
        EXPECT_EQ(enterpriseMgr.isEnterUsersNeedUpdate(5, {3}), c.status != 2);
        EXPECT_EQ(enterpriseMgr.isEnterUsersNeedUpdate(5, {}), c.wholeListStale);
        EXPECT_EQ(enterpriseMgr.isDeptMembersNeedUpdate(5, "A", {}), c.wholeListStale);
        // The download check never waits for the module.
        EXPECT_TRUE(enterpriseMgr.isEnterNeedDownload(5));
    }
    // The status is still 2 from the last case; once user 2 is gone, the one card left is fresh
    // and so is the whole list.
    exec("DELETE FROM enter_user_info WHERE user_id = 2");
    EXPECT_FALSE(enterpriseMgr.isEnterUsersNeedUpdate(5, {}));
}

TEST_F(EnterpriseQueriesTest, DownloadCheckReadsTheDownloadTimeWhateverTheStatus) {
    storeEnterprise(6, 5);
    for (int status : {0, 2}) {
        setStatus(SyncVersionMgr::enterprise, status);
        EXPECT_FALSE(enterpriseMgr.isEnterNeedDownload(6));
        // Enterprise 9 has no row, which counts as not downloaded.
        EXPECT_TRUE(enterpriseMgr.isEnterNeedDownload(9));
    }
}

TEST_F(EnterpriseQueriesTest, ListAndMasterEnterprise) {
    std::list<parlo::types::EnterInfo> enters;
    std::int32_t master = -1;
    EXPECT_EQ(enterpriseMgr.getMasterEnter(), 0);
    ASSERT_TRUE(enterpriseMgr.getUserEnters(enters, master));
    EXPECT_THAT(enters, IsEmpty());
    EXPECT_EQ(master, 0);

    storeEnterprise(6, 5, 11);
    storeEnterprise(4);
    ASSERT_TRUE(enterpriseMgr.setMasterEnter(6));
    ASSERT_TRUE(enterpriseMgr.getUserEnters(enters, master));
    EXPECT_EQ(master, 6);
    std::vector<std::uint32_t> ids;
    for (const auto& enter : enters) ids.push_back(enter.enterId);
    // Stored as 6 and then 4, listed by ascending id.
    EXPECT_THAT(ids, ElementsAre(4u, 6u));
    EXPECT_EQ(enterpriseMgr.getEnterVersion(6), 11);
    EXPECT_EQ(enterpriseMgr.getEnterVersion(9), -1);
}

TEST_F(EnterpriseQueriesTest, RemovalTakesEveryTableOfTheEnterpriseOnly) {
    storeEnterprise(5);
    storeEnterprise(6);
    ASSERT_TRUE(enterpriseMgr.saveDeptMemberInfo(membership(6, "A", 1)));
    // Removing an enterprise that has no row still counts as success.
    EXPECT_TRUE(enterpriseMgr.removeEnter(9));
    ASSERT_TRUE(enterpriseMgr.deleteEnter(5));
    EXPECT_THAT(rows("enter_info", "enter_id", "enter_id"), ElementsAre("6"));
    EXPECT_THAT(rows("dept_member_info", "enter_id", "enter_id"), ElementsAre("6"));
    // The cards from SetUp belonged to enterprise 5, and 6 never had one, so the table ends up
    // empty.
    EXPECT_THAT(rows("enter_user_info", "enter_id", "enter_id"), IsEmpty());

    rpc::EnterUserInfo record;
    EXPECT_FALSE(enterpriseMgr.getEnterUserInfo(6, 1, record));
}

}  // namespace
}  // namespace enterprise_test
