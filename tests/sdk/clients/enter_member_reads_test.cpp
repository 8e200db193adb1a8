// The department member reads against the loopback's enterprise service: when they answer from
// the contacts database, what they store, and what they tell the application.
#include "parlo_clients/enter_member_reads.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "enter_directory_fixture.h"
#include "parlo_core/utils.h"
#include "parlo_services/service_center_mgr.h"

namespace clients_test {
namespace {

using parlo::common::Utils;
using parlo::manager::serviceCenterMgr;
namespace enter = parlo::service::enter;
namespace result = parlo::service::result;

// Gives "A:1:pos 1", the same department:user:position form as storedPositions, so delivered and
// stored memberships can be compared with the same expected text.
std::string text(const parlo::types::DeptMemberInfo& m) {
    return Utils::toUTF8(m.deptId) + ":" + std::to_string(m.userNumber) + ":" + Utils::toUTF8(m.position);
}

// Keeps the delivered order, so comparisons also check the order of the reply.
std::vector<std::string> texts(const std::list<parlo::types::DeptMemberInfo>& members) {
    std::vector<std::string> all;
    for (const auto& m : members) all.push_back(text(m));
    return all;
}

// Each test first arranges how the service's copy and the local rows differ, then issues a read
// through one, some or all. The returned positions show which side answered, and the recorded
// calls confirm it. Most tests begin with a full download; the others leave the enterprise never
// downloaded, which makes a read start that download as well.
class EnterMemberReadsTest : public EnterDirectoryTest {
protected:
    // The service's copy of a membership of enterprise 61 with a new position.
    static void moveOnService(const std::string& deptId, std::int32_t user, const std::string& position) {
        // Only the loopback's copy changes. The local row keeps its old position until a read
        // fetches the new one, which is what makes the two sources distinguishable.
        loopback::enter_rpc::DeptMemberInfo membership;
        membership.enterId = smallEnter;
        membership.deptId = deptId;
        // Thrift's __set_ methods also mark the field as present; an optional field assigned
        // directly would be left out when the struct is sent.
        membership.__set_userNumber(user);
        membership.__set_sortNo(user);
        membership.__set_position(position);
        loopback::store_membership(store(), membership);
    }

    std::shared_ptr<result::DeptMemberInfoResult> one(const std::string& deptId, std::uint32_t user,
                                                      bool isSyncNotify) {
        deliveries.clear();
        serviceCenterMgr.doService<enter::GetDeptMemberInfo>(deliveries.callback(), std::uint32_t{smallEnter},
                                                             deptId, user, isSyncNotify);
        EXPECT_TRUE(deliveries.waitFor(1));
        return deliveries.only<result::DeptMemberInfoResult>();
    }

    std::shared_ptr<result::DeptMemberInfosResult> some(const std::string& deptId,
                                                        const std::vector<std::int32_t>& users) {
        deliveries.clear();
        serviceCenterMgr.doService<enter::GetDeptMemberInfos>(deliveries.callback(), smallEnter, deptId,
                                                              users);
        EXPECT_TRUE(deliveries.waitFor(1));
        return deliveries.only<result::DeptMemberInfosResult>();
    }

    std::shared_ptr<result::DeptMemberInfosResult> all(std::int32_t enterId, const std::string& deptId) {
        deliveries.clear();
        serviceCenterMgr.doService<enter::GetDeptMembers>(deliveries.callback(), enterId, deptId);
        EXPECT_TRUE(deliveries.waitFor(1));
        return deliveries.only<result::DeptMemberInfosResult>();
    }

    // The condition is pasted into the SQL as it stands. Sorting by the combined text makes the
    // result independent of insertion order, unlike the lists from texts.
    std::vector<std::string> storedPositions(const std::string& where) {
        return column("select dept_id || ':' || user_id || ':' || position from dept_member_info where " +
                      where + " order by 1");
    }
};

// A stale membership is asked for and stored; the next read is local. Only a refresh the directory
// download started tells the application.
TEST_F(EnterMemberReadsTest, AStaleMembershipIsAskedForStoredAndThenLocal) {
    // Each round uses its own position, "lead" then "chief", so the second cannot pass on what the
    // first one stored.
    for (const bool isSyncNotify : {false, true}) {
        SCOPED_TRACE(isSyncNotify);
        download(smallEnter);
        // The download has made calls and may have told the handler; clearing both records lets
        // the counts below start at zero.
        handlerCalls->clear();
        store().clear();
        moveOnService("A", 1, isSyncNotify ? "chief" : "lead");
        // Time 0 marks the row stale without removing it, so an answer taken from it would show
        // the old position.
        exec(
            "update dept_member_info set update_time = 0 where enter_id = 61 and dept_id = 'A' and user_id = 1");
        const std::string position = isSyncNotify ? "chief" : "lead";

        auto asked = one("A", 1, isSyncNotify);
        ASSERT_TRUE(asked);
        EXPECT_EQ(asked->resultcode, 200);
        EXPECT_EQ(text(asked->result), "A:1:" + position);
        EXPECT_EQ(callsOf("getDeptMemberInfo"), 1u);
        EXPECT_EQ(storedPositions("enter_id = 61 and user_id = 1"),
                  std::vector<std::string>{"A:1:" + position});
        EXPECT_EQ(handlerCalls->calls().size(), isSyncNotify ? 1u : 0u);

        // The refreshed row is now current: the call count stays at 1 and no second notice
        // arrives, even with isSyncNotify set.
        auto local = one("A", 1, isSyncNotify);
        ASSERT_TRUE(local);
        EXPECT_EQ(text(local->result), "A:1:" + position);
        EXPECT_EQ(callsOf("getDeptMemberInfo"), 1u);
        EXPECT_EQ(handlerCalls->calls().size(), isSyncNotify ? 1u : 0u);
    }
}

// A never-downloaded enterprise gets its download started, while a current row is answered at once.
TEST_F(EnterMemberReadsTest, ANeverDownloadedEnterpriseStartsItsDownloadAndACurrentRowIsLocal) {
    // The membership is current (time 900) although its enterprise was never downloaded, so the
    // two conditions are tested apart from each other.
    exec(
        "insert into dept_member_info(enter_id, dept_id, user_id, position, update_time) "
        "values (61, 'A', 1, 'kept', 900)");

    auto local = one("A", 1, false);
    ASSERT_TRUE(local);
    EXPECT_EQ(local->resultcode, 200);
    // From the store either way: the download the read starts may have stored its row first.
    const std::string answered = text(local->result);
    EXPECT_TRUE(answered == "A:1:kept" || answered == "A:1:pos 1") << answered;
    EXPECT_EQ(callsOf("getDeptMemberInfo"), 0u);
    // Waiting for download_time to be set lets the background download finish before its calls are
    // counted and the test ends.
    ASSERT_TRUE(eventually([&] {
        return column("select download_time > 0 from enter_info where enter_id = 61") ==
               std::vector<std::string>{"1"};
    }));
    EXPECT_EQ(callsOf("downloadEnterFileSearch"), 1u);
}

TEST_F(EnterMemberReadsTest, AListMissingOneRowIsAskedForWholeAndStoredUnderOneTime) {
    download(smallEnter);
    store().clear();
    // User 2's position changes too, although that row stays stored. Getting "two" back shows that
    // the whole list was fetched and not just the missing user 3.
    moveOnService("A1", 2, "two");
    moveOnService("A1", 3, "three");
    exec("delete from dept_member_info where enter_id = 61 and dept_id = 'A1' and user_id = 3");

    auto asked = some("A1", {3, 2});
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->resultcode, 200);
    // The reply follows the requested order, 3 before 2, while the stored rows below are sorted by
    // their text.
    EXPECT_EQ(texts(asked->result), (std::vector<std::string>{"A1:3:three", "A1:2:two"}));
    ASSERT_EQ(store().calls_of("getDeptMemberInfos").size(), 1u);
    EXPECT_EQ(store().calls_of("getDeptMemberInfos").front().arguments,
              "enterId=61,deptId=A1,userNumbers=3;2");
    EXPECT_EQ(storedPositions("enter_id = 61 and dept_id = 'A1'"),
              (std::vector<std::string>{"A1:2:two", "A1:3:three"}));
    // One distinct time means user 2's row was rewritten together with user 3's; storing only the
    // missing row would leave user 2 with the time of the download.
    EXPECT_EQ(column("select count(distinct update_time) from dept_member_info where enter_id = 61 and "
                     "dept_id = 'A1'"),
              std::vector<std::string>{"1"});

    // With both rows stored under a current time, the same users are answered locally and the call
    // count remains 1.
    auto local = some("A1", {2, 3});
    ASSERT_TRUE(local);
    EXPECT_EQ(texts(local->result), (std::vector<std::string>{"A1:2:two", "A1:3:three"}));
    EXPECT_EQ(store().calls_of("getDeptMemberInfos").size(), 1u);
}

TEST_F(EnterMemberReadsTest, DepartmentMembersAreLocalOnceDownloaded) {
    download(smallEnter);
    store().clear();

    // No members are stored for "A1x". In a downloaded enterprise that is a complete answer, a 200
    // with an empty list, and not a reason to ask the service.
    auto empty = all(smallEnter, "A1x");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->resultcode, 200);
    EXPECT_TRUE(empty->result.empty());
    // Only the department's own members, not those of its sub-departments.
    auto a = all(smallEnter, "A");
    ASSERT_TRUE(a);
    EXPECT_EQ(texts(a->result), std::vector<std::string>{"A:1:pos 1"});
    // The check covers every recorded call, so it also rules out a new download or a refresh.
    EXPECT_TRUE(store().calls().empty());
}

TEST_F(EnterMemberReadsTest, DepartmentMembersOfANeverDownloadedEnterpriseAreAskedForAndNotStored) {
    // Refusing the download keeps it from filling dept_member_info; otherwise its rows would hide
    // whether the reply itself had been stored.
    store().refuse("downloadEnterFileSearch", {500, "busy"});

    auto asked = all(smallEnter, "A1");
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->resultcode, 200);
    EXPECT_EQ(texts(asked->result), (std::vector<std::string>{"A1:2:pos 2", "A1:3:pos 3"}));
    EXPECT_EQ(callsOf("getDeptMembers"), 1u);
    // The download attempt is awaited before the table is counted, so the zero below holds after
    // both the reply and the refused download request.
    ASSERT_TRUE(eventually([&] { return callsOf("downloadEnterFileSearch") == 1u; }));
    EXPECT_EQ(column("select count(*) from dept_member_info"), std::vector<std::string>{"0"});
}

}  // namespace
}  // namespace clients_test
