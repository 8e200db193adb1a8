#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "change_event_fixture.h"

namespace {

using change_event_test::ChangeEventTest;

class DepartmentOrderEvents : public ChangeEventTest {
protected:
    void SetUp() override {
        ChangeEventTest::SetUp();
        ASSERT_EQ(exec("insert into enter_info(enter_id, version) values(5, 1)"), 1);
        for (const char* values : {"'a', 'p', 1", "'b', 'p', 2", "'c', 'p', 3"})
            ASSERT_EQ(
                exec(std::string(
                         "insert into department_info(enter_id, dept_id, parent_id, sort_no) values(5, ") +
                     values + ")"),
                1);
        calls_->clear();
    }
    static std::vector<std::string> orders() {
        return column(
            "select dept_id || ':' || sort_no from department_info where enter_id=5 order by dept_id");
    }
    static std::string enterVersion() {
        return column("select version from enter_info where enter_id=5").front();
    }
    static std::string record(const char* deptId, int sortNo) {
        return std::string("{deptId=") + deptId +
               " deptName= enterpriseId=5 parentId= sortNo=" + std::to_string(sortNo) +
               " synopsis= userCount=0 extend=}";
    }
};

TEST_F(DepartmentOrderEvents, SortStoresEveryChildOrNone) {
    const struct {
        const char* name;
        const char* childrens;
        bool saved;
        std::vector<std::string> orders;
        std::string records;
    } cases[] = {
        {"all three",
         R"([{"deptId":"c","sortNo":1},{"deptId":"a","sortNo":2},{"deptId":"b","sortNo":3}])",
         true,
         {"a:2", "b:3", "c:1"},
         "[" + record("c", 1) + "," + record("a", 2) + "," + record("b", 3) + "]"},
        {"the same child twice keeps the later",
         R"([{"deptId":"a","sortNo":5},{"deptId":"a","sortNo":6}])",
         true,
         {"a:6", "b:2", "c:3"},
         "[" + record("a", 5) + "," + record("a", 6) + "]"},
        {"an empty list", "[]", true, {"a:1", "b:2", "c:3"}, "[]"},
        {"an unknown child undoes the first",
         R"([{"deptId":"a","sortNo":9},{"deptId":"x","sortNo":8},{"deptId":"b","sortNo":7}])",
         false,
         {"a:1", "b:2", "c:3"},
         "[" + record("a", 9) + "," + record("x", 8) + "," + record("b", 7) + "]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("update department_info set sort_no=(case dept_id when 'a' then 1 when 'b' then 2 else 3 end)");
        exec("update enter_info set version=1");
        calls_->clear();
        log_.clear();
        EXPECT_TRUE(
            notice("enter", "dept_sort",
                   std::string(R"({"enterId":5,"deptId":"p","version":2,"childrens":)") + c.childrens + "}"));
        EXPECT_EQ(orders(), c.orders);
        EXPECT_EQ(calls(), std::vector<std::string>{"OnEnterDeptSortUpdate 5 p " + c.records});
        EXPECT_EQ(enterVersion(), c.saved ? "2" : "1");
        EXPECT_EQ(logged("setSortNo fail. enterId=5, deptId=x, sortNo=8,"), !c.saved);
    }
}

TEST_F(DepartmentOrderEvents, TransferIsNotAppliedAndTellsNobody) {
    EXPECT_FALSE(notice("enter", "dept_transfer", R"({"enterId":5,"version":2})"));
    EXPECT_TRUE(logged("std::exception. The method or operation is not implemented."));
    setStatus(1, 1);
    EXPECT_TRUE(notice("enter", "dept_transfer", R"({"enterId":5,"version":2})"));
    EXPECT_TRUE(logged("invoke callback exception. The method or operation is not implemented."));
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(enterVersion(), "1");
}

}  // namespace
