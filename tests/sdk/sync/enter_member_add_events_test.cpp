#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "change_event_fixture.h"

namespace {

using change_event_test::ChangeEventTest;

// Enterprise 5 holds root > mid > leaf and root > side, no members.
class EnterpriseMemberAddEvents : public ChangeEventTest {
protected:
    void SetUp() override {
        ChangeEventTest::SetUp();
        ASSERT_EQ(exec("insert into enter_info(enter_id, enter_name, version, update_time, download_time) "
                       "values(5, 'Five', 1, 100, 200)"),
                  1);
        for (const char* values : {"'root', ''", "'mid', 'root'", "'leaf', 'mid'", "'side', 'root'"})
            ASSERT_EQ(
                exec(std::string("insert into department_info(enter_id, dept_id, parent_id, user_count) "
                                 "values(5, ") +
                     values + ", 0)"),
                1);
        calls_->clear();
    }

    // The counts of root, mid, leaf and side.
    static std::string counts() {
        return column(
                   "select group_concat(user_count, ' ') from (select user_count from department_info where "
                   "enter_id=5 order by case dept_id when 'root' then 0 when 'mid' then 1 when 'leaf' then 2 "
                   "else 3 end)")
            .front();
    }
    static std::vector<std::string> memberships() {
        return column(
            "select dept_id || ':' || user_id || ':' || sort_no || ':' || identity || ':' || position from "
            "dept_member_info where enter_id=5 order by dept_id, user_id");
    }
    static std::vector<std::string> cards() {
        return column(
            "select enter_id || ':' || user_id || ':' || ifnull(real_name, 'null') from enter_user_info "
            "order by enter_id, user_id");
    }
    static std::string enterprise(std::uint32_t enterId) {
        const auto rows = column(
            "select ifnull(enter_name, 'null') || '|' || ifnull(open_information, 'null') || '|' || "
            "ifnull(update_time, 'null') || '|' || ifnull(download_time, 'null') || '|' || ifnull(version, 'null') "
            "from enter_info where enter_id=" +
            std::to_string(enterId));
        return rows.empty() ? "none" : rows.front();
    }
    static std::string buddyAdd(std::uint32_t enterId, std::uint32_t user, const std::string& depts,
                                int version) {
        return "{\"enterId\":" + std::to_string(enterId) + ",\"userNumber\":" + std::to_string(user) +
               (depts.empty() ? "" : ",\"depts\":" + depts) + ",\"version\":" + std::to_string(version) + "}";
    }
};

constexpr char kTwoDepartments[] =
    R"([{"deptId":"leaf","sortNo":3,"identity":70000,"position":"dev"},{"deptId":"side","sortNo":4}])";

TEST_F(EnterpriseMemberAddEvents, AnotherUserGetsMembershipsABareCardAndCountsOnce) {
    ASSERT_EQ(exec("insert into enter_user_info(enter_id, user_id, real_name) values(5, 9, 'Nine')"), 1);
    EXPECT_TRUE(notice("enter", "enter_buddy_add", buddyAdd(5, 9, kTwoDepartments, 2)));
    EXPECT_EQ(memberships(), (std::vector<std::string>{"leaf:9:3:4464:dev", "side:9:4:0:"}));
    EXPECT_EQ(cards(), std::vector<std::string>{"5:9:"});
    EXPECT_EQ(counts(), "2 1 1 1");
    const std::vector<std::string> told{
        "OnEnterMemberAdd 5 [9]",
        "OnEnterDeptMemberAdd 5 [{enterId=5 deptId=leaf userNumber=9 sortNo=3 identity=4464 position=dev extend=},"
        "{enterId=5 deptId=side userNumber=9 sortNo=4 identity=0 position= extend=}]"};
    EXPECT_EQ(calls(), told);
    EXPECT_EQ(enterprise(5), "Five|null|100|200|2");

    calls_->clear();
    EXPECT_TRUE(notice("enter", "enter_buddy_add", buddyAdd(5, 9, kTwoDepartments, 3)));
    EXPECT_EQ(counts(), "2 1 1 1");
    EXPECT_EQ(calls(), told);
}

TEST_F(EnterpriseMemberAddEvents, TheOwnUserGetsOnlyABareEnterpriseRow) {
    const struct {
        const char* name;
        std::uint32_t enterId;
        const char* before;
        const char* after;
    } cases[] = {
        {"an enterprise not stored", 6, "none", "|-1|0|null|2"},
        {"a stored enterprise keeps its download time", 5, "Five|null|100|200|1", "|-1|0|200|2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls_->clear();
        EXPECT_EQ(enterprise(c.enterId), c.before);
        EXPECT_TRUE(notice("enter", "enter_buddy_add", buddyAdd(c.enterId, kOwnId, kTwoDepartments, 2)));
        EXPECT_EQ(enterprise(c.enterId), c.after);
        EXPECT_TRUE(memberships().empty());
        EXPECT_TRUE(cards().empty());
        EXPECT_EQ(counts(), "0 0 0 0");
        EXPECT_EQ(calls(),
                  std::vector<std::string>{"OnEnterMemberAdd " + std::to_string(c.enterId) + " [42]"});
    }
}

// A failed membership takes the notice back; the memberships of an earlier notice are never
// reported again, neither after a failed save nor after a skipped one.
TEST_F(EnterpriseMemberAddEvents, OnlyTheMembershipsOfTheSameNoticeAreReported) {
    EXPECT_TRUE(notice("enter", "enter_buddy_add", buddyAdd(5, 8, R"([{"deptId":"mid","sortNo":1}])", 2)));
    exec(
        "create trigger refuse_side before insert on dept_member_info when new.dept_id='side' "
        "begin select raise(abort, 'refused'); end");
    calls_->clear();
    EXPECT_TRUE(notice("enter", "enter_buddy_add", buddyAdd(5, 9, kTwoDepartments, 3)));
    exec("drop trigger refuse_side");
    EXPECT_EQ(memberships(), std::vector<std::string>{"mid:8:1:0:"});
    EXPECT_EQ(cards(), std::vector<std::string>{"5:8:"});
    EXPECT_EQ(counts(), "1 1 0 0");
    EXPECT_TRUE(logged("TDeptMemberInfo or TEnterUserInfo save info fail. enterId=5, userNumber=9,"));
    EXPECT_EQ(calls(), std::vector<std::string>{"OnEnterMemberAdd 5 [9]"});
    EXPECT_EQ(enterprise(5), "Five|null|100|200|2");

    calls_->clear();
    EXPECT_TRUE(notice("enter", "enter_buddy_add", buddyAdd(5, 9, "[]", 3)));
    EXPECT_EQ(calls(), std::vector<std::string>{"OnEnterMemberAdd 5 [9]"});
    setStatus(1, 1);
    calls_->clear();
    EXPECT_TRUE(notice("enter", "enter_buddy_add", buddyAdd(5, 9, kTwoDepartments, 4)));
    EXPECT_EQ(calls(), std::vector<std::string>{"OnEnterMemberAdd 5 [9]"});
}

TEST_F(EnterpriseMemberAddEvents, AllModifyMarksAStoredEnterpriseStale) {
    EXPECT_TRUE(notice("enter", "enter_all_modify", R"({"enterId":5,"version":2})"));
    EXPECT_EQ(enterprise(5), "Five|null|0|0|2");
    EXPECT_EQ(calls(), std::vector<std::string>{"OnEnterFullUpdate [5]"});

    calls_->clear();
    EXPECT_TRUE(notice("enter", "enter_all_modify", R"({"enterId":6,"version":2})"));
    EXPECT_TRUE(logged(" enterId=6, not exists"));
    EXPECT_FALSE(logged("saveToDB failed."));
    EXPECT_EQ(enterprise(6), "none");
    EXPECT_EQ(calls(), std::vector<std::string>{"OnEnterFullUpdate [6]"});
}

}  // namespace
