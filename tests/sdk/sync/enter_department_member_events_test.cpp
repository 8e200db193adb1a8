#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "change_event_fixture.h"

namespace {

using change_event_test::ChangeEventTest;

// Enterprise 5 holds the tree root > mid > leaf and a sibling "side" under root, all with no
// members, and user 7 as a member of "side" (sort 1, identity 2, position "lead").
class DepartmentMemberEvents : public ChangeEventTest {
protected:
    void SetUp() override {
        ChangeEventTest::SetUp();
        ASSERT_EQ(exec("insert into enter_info(enter_id, version) values(5, 1)"), 1);
        for (const char* values : {"'root', ''", "'mid', 'root'", "'leaf', 'mid'", "'side', 'root'"})
            ASSERT_EQ(
                exec(std::string("insert into department_info(enter_id, dept_id, parent_id, user_count) "
                                 "values(5, ") +
                     values + ", 0)"),
                1);
        ASSERT_EQ(
            exec("insert into dept_member_info(enter_id, dept_id, user_id, sort_no, identity, position, "
                 "extend) values(5, 'side', 7, 1, 2, 'lead', 'x')"),
            1);
        calls_->clear();
    }

    // The member counts of root, mid, leaf and side: "1 1 1 0".
    static std::string counts() {
        std::string text;
        for (const char* dept : {"root", "mid", "leaf", "side"}) {
            if (!text.empty()) text += " ";
            text +=
                column(
                    "select ifnull(user_count, 'null') from department_info where enter_id=5 and dept_id='" +
                    std::string(dept) + "'")
                    .front();
        }
        return text;
    }
    // Every membership, "dept:user:sort:identity:position:extend", in dept and user order.
    static std::vector<std::string> memberships() {
        return column(
            "select dept_id || ':' || user_id || ':' || sort_no || ':' || identity || ':' || ifnull(position, '') "
            "|| ':' || ifnull(extend, '') from dept_member_info where enter_id=5 order by dept_id, user_id");
    }
    static std::string enterVersion() {
        return column("select version from enter_info where enter_id=5").front();
    }
};

TEST_F(DepartmentMemberEvents, AddingRaisesTheChainOnceAndAReplayCountsNobodyTwice) {
    const std::string addLeaf =
        R"({"enterId":5,"depts":[{"deptId":"leaf","userNumber":9,"sortNo":4,"identity":65537,"position":"dev"}],"version":2})";
    EXPECT_TRUE(notice("enter", "dept_member_add", addLeaf));
    EXPECT_EQ(counts(), "1 1 1 0");
    EXPECT_EQ(memberships(), (std::vector<std::string>{"leaf:9:4:65537:dev:", "side:7:1:2:lead:x"}));
    EXPECT_EQ(calls(), std::vector<std::string>{"OnEnterDeptMemberAdd 5 [{enterId=5 deptId=leaf userNumber=9 "
                                                "sortNo=4 identity=1 position=dev extend=}]"});
    EXPECT_EQ(enterVersion(), "2");

    EXPECT_TRUE(notice("enter", "dept_member_add", addLeaf));
    EXPECT_EQ(counts(), "1 1 1 0");

    // A stored membership is replaced but keeps its extend; one user in two departments.
    EXPECT_TRUE(notice("enter", "dept_member_add",
                       R"({"enterId":5,"depts":[{"deptId":"side","userNumber":7,"sortNo":6},)"
                       R"({"deptId":"mid","userNumber":7,"sortNo":2}],"version":3})"));
    EXPECT_EQ(counts(), "2 2 1 0");
    EXPECT_EQ(memberships(),
              (std::vector<std::string>{"leaf:9:4:65537:dev:", "mid:7:2:0::", "side:7:6:0::x"}));
}

// Nothing of a notice stays when one of its memberships cannot be stored; the handler still
// hears of all of them and no version moves.
TEST_F(DepartmentMemberEvents, AFailedMembershipTakesTheWholeNoticeBack) {
    exec(
        "create trigger refuse_user before insert on dept_member_info when new.user_id=99 "
        "begin select raise(abort, 'refused'); end");
    EXPECT_TRUE(notice(
        "enter", "dept_member_add",
        R"({"enterId":5,"depts":[{"deptId":"leaf","userNumber":8,"sortNo":1},)"
        R"({"deptId":"mid","userNumber":9,"sortNo":1},{"deptId":"leaf","userNumber":99,"sortNo":1}],"version":2})"));
    exec("drop trigger refuse_user");
    EXPECT_EQ(counts(), "0 0 0 0");
    EXPECT_EQ(memberships(), std::vector<std::string>{"side:7:1:2:lead:x"});
    EXPECT_TRUE(
        logged("TDeptMemberInfo save fail. dbInfo.deptId=leaf, dbInfo.enterId=5, dbInfo.userNumber=99,"));
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_NE(calls().front().find("userNumber=99"), std::string::npos);
    EXPECT_EQ(enterVersion(), "1");
}

// Parent links of the service may loop: counting up the chain still ends.
TEST_F(DepartmentMemberEvents, AParentCycleDoesNotHangAddition) {
    exec("update department_info set parent_id='leaf' where dept_id='mid'");  // mid <-> leaf
    EXPECT_TRUE(notice("enter", "dept_member_add",
                       R"({"enterId":5,"depts":[{"deptId":"leaf","userNumber":9,"sortNo":1}],"version":2})"));
    EXPECT_EQ(memberships(), (std::vector<std::string>{"leaf:9:1:0::", "side:7:1:2:lead:x"}));
}

TEST_F(DepartmentMemberEvents, InfoModifySetsOnlyWhatIsGiven) {
    const struct {
        const char* name;
        const char* depts;
        bool saved;
        const char* side7;
        const char* records;
        const char* line;
    } cases[] = {
        {"identity only, kept to 16 bits", R"([{"deptId":"side","userNumber":7,"identity":65539}])", true,
         "side:7:1:3:lead:x", "[{enterId=5 deptId=side userNumber=7 sortNo=0 identity=3 position= extend=}]",
         ""},
        {"position only", R"([{"deptId":"side","userNumber":7,"position":"boss"}])", true,
         "side:7:1:2:boss:x",
         "[{enterId=5 deptId=side userNumber=7 sortNo=0 identity=0 position=boss extend=}]", ""},
        {"neither runs nothing", R"([{"deptId":"side","userNumber":7}])", true, "side:7:1:2:lead:x",
         "[{enterId=5 deptId=side userNumber=7 sortNo=0 identity=0 position= extend=}]", ""},
        {"depts not an array", R"({"deptId":"side"})", true, "side:7:1:2:lead:x", "[]", ""},
        {"an unknown membership undoes the earlier change",
         R"([{"deptId":"side","userNumber":7,"position":"boss"},{"deptId":"side","userNumber":8,"identity":1}])",
         false, "side:7:1:2:lead:x",
         "[{enterId=5 deptId=side userNumber=7 sortNo=0 identity=0 position=boss extend=},"
         "{enterId=5 deptId=side userNumber=8 sortNo=0 identity=1 position= extend=}]",
         "handleDB setIdentity fail.  enterId=5, deptId=side, userNumber=8, identity=1,"},
        {"an unknown membership's position", R"([{"deptId":"leaf","userNumber":7,"position":"boss"}])", false,
         "side:7:1:2:lead:x",
         "[{enterId=5 deptId=leaf userNumber=7 sortNo=0 identity=0 position=boss extend=}]",
         "handleDB setPosition fail.  enterId=5, deptId=leaf, userNumber=7, position=boss,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("update dept_member_info set identity=2, position='lead'");
        exec("update enter_info set version=1");
        calls_->clear();
        log_.clear();
        EXPECT_TRUE(notice("enter", "dept_member_info_modify",
                           std::string(R"({"enterId":5,"version":2,"depts":)") + c.depts + "}"));
        EXPECT_EQ(memberships(), std::vector<std::string>{c.side7});
        EXPECT_EQ(calls(), std::vector<std::string>{std::string("OnEnterDeptMemberUpdate 5 ") + c.records});
        EXPECT_EQ(enterVersion(), c.saved ? "2" : "1");
        EXPECT_EQ(counts(), "0 0 0 0");
        if (*c.line) {
            EXPECT_TRUE(logged(c.line));
        }
    }
}

}  // namespace
