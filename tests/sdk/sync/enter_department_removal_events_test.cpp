#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "change_event_fixture.h"

namespace {

using change_event_test::ChangeEventTest;

// Enterprise 5: root > mid > leaf and root > side. Users 7 and 8 are members of leaf, 7 also
// of mid, 9 of side; the counts are root 4, mid 3, leaf 2, side 1.
class DepartmentRemovalEvents : public ChangeEventTest {
protected:
    void SetUp() override {
        ChangeEventTest::SetUp();
        ASSERT_EQ(exec("insert into enter_info(enter_id, version) values(5, 1)"), 1);
        storeTree();
    }

    static void storeTree() {
        exec("delete from department_info");
        exec("delete from dept_member_info");
        exec("update enter_info set version=1");
        for (const char* values :
             {"'root', '', 4", "'mid', 'root', 3", "'leaf', 'mid', 2", "'side', 'root', 1"})
            ASSERT_EQ(
                exec(std::string("insert into department_info(enter_id, dept_id, parent_id, user_count) "
                                 "values(5, ") +
                     values + ")"),
                1);
        for (const char* values : {"'leaf', 7, 1", "'leaf', 8, 2", "'mid', 7, 1", "'side', 9, 1"})
            ASSERT_EQ(
                exec(std::string(
                         "insert into dept_member_info(enter_id, dept_id, user_id, sort_no) values(5, ") +
                     values + ")"),
                1);
    }

    // "dept:count" of every stored department, in id order.
    static std::vector<std::string> departments() {
        return column(
            "select dept_id || ':' || ifnull(user_count, 'null') from department_info where enter_id=5 "
            "order by dept_id");
    }
    // "dept:user:sort" of every membership, in dept and user order.
    static std::vector<std::string> memberships() {
        return column(
            "select dept_id || ':' || user_id || ':' || sort_no from dept_member_info where enter_id=5 "
            "order by dept_id, user_id");
    }
    static std::string enterVersion() {
        return column("select version from enter_info where enter_id=5").front();
    }
};

TEST_F(DepartmentRemovalEvents, MemberRemovalLowersTheChainForStoredMembershipsOnly) {
    const struct {
        const char* name;
        const char* depts;
        std::vector<std::string> departments;
        std::vector<std::string> memberships;
        const char* records;
    } cases[] = {
        {"a leaf member, then one not stored",
         R"([{"deptId":"leaf","userNumber":8},{"deptId":"side","userNumber":8}])",
         {"leaf:1", "mid:2", "root:3", "side:1"},
         {"leaf:7:1", "mid:7:1", "side:9:1"},
         "[{enterId=5 deptId=leaf userNumber=8 sortNo=0 identity=0 position= extend=},"
         "{enterId=5 deptId=side userNumber=8 sortNo=0 identity=0 position= extend=}]"},
        {"the same membership twice counts once",
         R"([{"deptId":"side","userNumber":9},{"deptId":"side","userNumber":9}])",
         {"leaf:2", "mid:3", "root:3", "side:0"},
         {"leaf:7:1", "leaf:8:2", "mid:7:1"},
         "[{enterId=5 deptId=side userNumber=9 sortNo=0 identity=0 position= extend=},"
         "{enterId=5 deptId=side userNumber=9 sortNo=0 identity=0 position= extend=}]"},
        {"an empty list",
         "[]",
         {"leaf:2", "mid:3", "root:4", "side:1"},
         {"leaf:7:1", "leaf:8:2", "mid:7:1", "side:9:1"},
         "[]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeTree();
        calls_->clear();
        EXPECT_TRUE(notice("enter", "dept_member_remove",
                           std::string(R"({"enterId":5,"version":2,"depts":)") + c.depts + "}"));
        EXPECT_EQ(departments(), c.departments);
        EXPECT_EQ(memberships(), c.memberships);
        EXPECT_EQ(calls(), std::vector<std::string>{std::string("OnEnterDeptMemberRemove 5 ") + c.records});
        EXPECT_EQ(enterVersion(), "2");
    }
}

// A member without a row in the department fails the notice: no order number moves, the
// application still hears of every item, the version stays.
TEST_F(DepartmentRemovalEvents, MemberSortStoresAllOrNothing) {
    EXPECT_TRUE(notice("enter", "dept_member_sort",
                       R"({"enterId":5,"deptId":"leaf","members":[{"userNumber":8,"sortNo":1},)"
                       R"({"userNumber":9,"sortNo":3},{"userNumber":7,"sortNo":2}],"version":2})"));
    EXPECT_EQ(memberships(), (std::vector<std::string>{"leaf:7:1", "leaf:8:2", "mid:7:1", "side:9:1"}));
    EXPECT_TRUE(logged("TDeptMemberInfo setSortNo fail. enterId=5, deptId=leaf, userNumber=9, sortNo=3,"));
    EXPECT_TRUE(logged("saveToDB failed."));
    EXPECT_EQ(calls(),
              std::vector<std::string>{
                  "OnEnterDeptMemberSortUpdate 5 leaf [{enterId=5 deptId= userNumber=8 sortNo=1 identity=0 "
                  "position= extend=},{enterId=5 deptId= userNumber=9 sortNo=3 identity=0 position= "
                  "extend=},{enterId=5 deptId= userNumber=7 sortNo=2 identity=0 position= extend=}]"});
    EXPECT_EQ(enterVersion(), "1");

    calls_->clear();
    EXPECT_TRUE(notice("enter", "dept_member_sort",
                       R"({"enterId":5,"deptId":"leaf","members":[{"userNumber":8,"sortNo":1},)"
                       R"({"userNumber":7,"sortNo":2}],"version":3})"));
    EXPECT_EQ(memberships(), (std::vector<std::string>{"leaf:7:2", "leaf:8:1", "mid:7:1", "side:9:1"}));
    EXPECT_EQ(enterVersion(), "3");
}

TEST_F(DepartmentRemovalEvents, MemberTransferIsNotAppliedAndTellsNobody) {
    EXPECT_FALSE(notice("enter", "dept_member_transfer", R"({"enterId":5,"version":2})"));
    EXPECT_TRUE(logged("The method or operation is not implemented."));
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(enterVersion(), "1");
}

TEST_F(DepartmentRemovalEvents, DepartmentRemovalTakesTheSubtreeAndItsMemberships) {
    const struct {
        const char* name;
        const char* deptId;
        bool saved;
        std::vector<std::string> departments;
        std::vector<std::string> memberships;
        const char* line;
    } cases[] = {
        {"the middle department", "mid", true, {"root:4", "side:1"}, {"side:9:1"}, ""},
        {"a leaf", "leaf", true, {"mid:3", "root:4", "side:1"}, {"mid:7:1", "side:9:1"}, ""},
        {"one not stored",
         "gone",
         true,
         {"leaf:2", "mid:3", "root:4", "side:1"},
         {"leaf:7:1", "leaf:8:2", "mid:7:1", "side:9:1"},
         ""},
        {"an empty id is refused",
         "",
         false,
         {"leaf:2", "mid:3", "root:4", "side:1"},
         {"leaf:7:1", "leaf:8:2", "mid:7:1", "side:9:1"},
         "empty deptId refused. enterId=5,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeTree();
        calls_->clear();
        EXPECT_TRUE(notice("enter", "dept_remove",
                           std::string(R"({"enterId":5,"version":2,"deptId":")") + c.deptId + "\"}"));
        EXPECT_EQ(departments(), c.departments);
        EXPECT_EQ(memberships(), c.memberships);
        EXPECT_EQ(calls(), std::vector<std::string>{std::string("OnEnterDeptRemove 5 [") + c.deptId + "]"});
        EXPECT_EQ(enterVersion(), c.saved ? "2" : "1");
        if (*c.line) {
            EXPECT_TRUE(logged(c.line));
        }
    }
}

// A removal that fails on a descendant takes back what it removed before.
TEST_F(DepartmentRemovalEvents, AFailedDescendantUndoesTheWholeRemoval) {
    exec(
        "create trigger refuse_leaf before delete on department_info when old.dept_id='leaf' "
        "begin select raise(abort, 'refused'); end");
    EXPECT_TRUE(notice("enter", "dept_remove", R"({"enterId":5,"deptId":"mid","version":2})"));
    exec("drop trigger refuse_leaf");
    EXPECT_EQ(departments(), (std::vector<std::string>{"leaf:2", "mid:3", "root:4", "side:1"}));
    EXPECT_EQ(memberships(), (std::vector<std::string>{"leaf:7:1", "leaf:8:2", "mid:7:1", "side:9:1"}));
    EXPECT_TRUE(logged("clear dept info fail. enterId=5, deptId=mid,"));
    EXPECT_EQ(enterVersion(), "1");
}

// Parent links of the service may loop: the subtree walk still ends.
TEST_F(DepartmentRemovalEvents, AParentCycleDoesNotHangRemoval) {
    exec("update department_info set parent_id='leaf' where dept_id='mid'");  // mid <-> leaf
    EXPECT_TRUE(notice("enter", "dept_remove", R"({"enterId":5,"deptId":"mid","version":2})"));
    EXPECT_EQ(departments(), (std::vector<std::string>{"root:4", "side:1"}));
}

}  // namespace
