/*
 * Sends department create and modify notices through the fixture and compares everything each one
 * leaves behind: the department row, the call made to the application, the version in enter_info,
 * the module version and the failure lines in the log. A notice carries version 2 against a stored
 * 1, so a saved change shows as 2 with the module version going from 10 to 11, and a failed one
 * leaves both as they were. The stored state has to be put back and the recorded calls cleared
 * before a notice is sent, since the checks compare whole values.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "change_event_fixture.h"
#include "parlo_managers/sync_version_mgr.h"

namespace {

using change_event_test::ChangeEventTest;

class DepartmentInfoEvents : public ChangeEventTest {
protected:
    void SetUp() override {
        // A failed ASSERT in here makes gtest skip the test body, so no case runs without the
        // enter_info row.
        ChangeEventTest::SetUp();
        ASSERT_EQ(exec("insert into enter_info(enter_id, version) values(5, 1)"), 1);
        storeModuleVersions(10);
        calls_->clear();
    }

    // One department's columns: "name|synopsis|parent|sort|extend|user_count|stamped" (NULL as
    // "null", stamped "yes" when update_time is set), "none" when not stored.
    static std::string department(const std::string& deptId) {
        // In SQLite, joining NULL with || makes the whole text NULL, hence the ifnull around the
        // columns that may be unset. An empty synopsis stays apart from a missing one:
        // "New||root|3|x|4|no" against "New|null|root|3|x|4|no".
        const auto rows = column(
            "select dept_name || '|' || ifnull(synopsis, 'null') || '|' || parent_id || '|' || sort_no || '|' || "
            "ifnull(extend, 'null') || '|' || ifnull(user_count, 'null') || '|' || "
            "(case when update_time > 0 then 'yes' else 'no' end) from department_info where enter_id=5 and "
            "dept_id='" +
            deptId + "'");
        return rows.empty() ? "none" : rows.front();
    }
    static std::string enterVersion() {
        // front() needs a row: SetUp inserts it and the tests only ever update it.
        return column("select version from enter_info where enter_id=5").front();
    }
    static int moduleVersion() { return parlo::manager::syncVersionMgr.getModuleVersion(1); }
};

// Each case starts from the stored department "d1" (name "Old", synopsis "was", parent "root",
// order 3, extend "x", 4 users, never stamped) and sends one notice.
TEST_F(DepartmentInfoEvents, NoticesWriteTheDepartmentAndTellTheApplication) {
    // Both departments are checked in each case, so a write to the wrong row shows. The
    // application call is expected even where saved is false: a refused or failed change is still
    // told.
    const struct {
        const char* name;
        const char* code;
        const char* data;
        bool saved;
        const char* d1;
        const char* d2;
        const char* call;
        const char* line;  // "" for no failure line
    } cases[] = {
        {"create replaces a stored department, keeping extend and count", "dept_create",
         R"({"enterId":5,"deptId":"d1","deptName":"New","synopsis":"is","parentDeptId":"p","sortNo":7,"version":2})",
         true, "New|is|p|7|x|4|yes", "none", "OnEnterDeptAdd 5 p d1", ""},
        {"create stores a new department without extend and count, synopsis empty", "dept_create",
         R"({"enterId":5,"deptId":"d2","deptName":"Two","parentDeptId":"","sortNo":1,"version":2})", true,
         "Old|was|root|3|x|4|no", "Two|||1|null|null|yes", "OnEnterDeptAdd 5  d2", ""},
        {"create of a department that is its own parent is refused", "dept_create",
         R"({"enterId":5,"deptId":"d2","deptName":"Two","parentDeptId":"d2","sortNo":1,"version":2})", false,
         "Old|was|root|3|x|4|no", "none", "OnEnterDeptAdd 5 d2 d2", "department is its own parent."},
        {"modify without synopsis keeps it", "dept_info_modify",
         R"({"enterId":5,"deptId":"d1","deptName":"New","version":2})", true, "New|was|root|3|x|4|no", "none",
         "OnEnterDeptUpdate 5 [d1]", ""},
        {"modify with an empty synopsis clears it", "dept_info_modify",
         R"({"enterId":5,"deptId":"d1","deptName":"New","synopsis":"","version":2})", true,
         "New||root|3|x|4|no", "none", "OnEnterDeptUpdate 5 [d1]", ""},
        {"modify with a number as name sets only the synopsis", "dept_info_modify",
         R"({"enterId":5,"deptId":"d1","deptName":9,"synopsis":"is","version":2})", true,
         "Old|is|root|3|x|4|no", "none", "OnEnterDeptUpdate 5 [d1]", ""},
        {"modify of an unknown department fails", "dept_info_modify",
         R"({"enterId":5,"deptId":"d9","deptName":"New","version":2})", false, "Old|was|root|3|x|4|no",
         "none", "OnEnterDeptUpdate 5 [d9]",
         "TDepartmentInfo::setDepartName fail. enterId=5, deptId=d9, name=New,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the "d2" stored by the second case would still be there in the third,
        // which expects "none".
        exec("delete from department_info");
        exec("update enter_info set version=1");
        storeModuleVersions(10);
        ASSERT_EQ(
            exec("insert into department_info(enter_id, dept_id, dept_name, synopsis, parent_id, sort_no, "
                 "extend, user_count, update_time) values(5, 'd1', 'Old', 'was', 'root', 3, 'x', 4, 0)"),
            1);
        calls_->clear();
        log_.clear();

        // True is expected for the failing cases too; the failure shows only in the log and the
        // unchanged versions.
        EXPECT_TRUE(notice("enter", c.code, c.data));
        EXPECT_EQ(department("d1"), c.d1);
        EXPECT_EQ(department("d2"), c.d2);
        EXPECT_EQ(calls(), std::vector<std::string>{c.call});
        EXPECT_EQ(enterVersion(), c.saved ? "2" : "1");
        EXPECT_EQ(moduleVersion(), c.saved ? 11 : 10);
        if (*c.line) {
            EXPECT_TRUE(logged(c.line));
        }
        EXPECT_EQ(logged("saveToDB failed."), !c.saved);
    }
}

// A synopsis that cannot be written takes the name written before it back with it.
TEST_F(DepartmentInfoEvents, FailedSynopsisUndoesTheNameChange) {
    ASSERT_EQ(exec("insert into department_info(enter_id, dept_id, dept_name, synopsis, parent_id, sort_no) "
                   "values(5, 'd1', 'Old', 'was', 'root', 3)"),
              1);
    // raise(abort) undoes just the statement that fired it and leaves an open transaction
    // standing, so the name returns to "Old" only if the whole change is rolled back.
    exec(
        "create trigger refuse_synopsis before update of synopsis on department_info "
        "begin select raise(abort, 'refused'); end");
    EXPECT_TRUE(notice("enter", "dept_info_modify",
                       R"({"enterId":5,"deptId":"d1","deptName":"New","synopsis":"is","version":2})"));
    exec("drop trigger refuse_synopsis");
    // The insert gave no update_time, which reads as "no" whether it is NULL or 0.
    EXPECT_EQ(department("d1"), "Old|was|root|3|null|null|no");
    EXPECT_TRUE(logged("TDepartmentInfo::setSynopsis fail. enterId=5, deptId=d1, name=New, synopsis=is,"));
    EXPECT_EQ(enterVersion(), "1");
}

}  // namespace
