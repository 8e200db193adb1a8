/*
 * Sends enterprise member notices through the fixture's notice() and checks three traces of each:
 * the rows left in the SQLite contacts tables, the two versions that record progress (the
 * enterprise's own and the module's), and the handler calls as recorded text. SetUp stores one
 * small department tree, and the static readers turn rows into short strings so that one
 * comparison covers a whole card or tree. The handler is called even where saving fails, so the
 * tests check calls and stored state separately. Tests that send several notices clear the
 * recorded calls or the log in between.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "change_event_fixture.h"
#include "parlo_base/account_mgr.h"
#include "parlo_managers/sync_version_mgr.h"

namespace {

using change_event_test::ChangeEventTest;
using change_event_test::EnabledModules;
using change_event_test::installRecordingHandlers;

// Enterprise 5 with root > mid > leaf and root > side; user 9 has a card ("Nine", mobile
// "111") and is a member of leaf and side; the logged-in user 42 a card and membership of mid.
// Group 70 of enterprise 5 holds user 9.
class EnterpriseMemberChangeEvents : public ChangeEventTest {
protected:
    void SetUp() override {
        ChangeEventTest::SetUp();
        for (
            const char* sql :
            {"insert into enter_info(enter_id, version) values(5, 1)",
             "insert into department_info(enter_id, dept_id, parent_id, user_count) values(5, 'root', '', 3)",
             "insert into department_info(enter_id, dept_id, parent_id, user_count) values(5, 'mid', 'root', 2)",
             "insert into department_info(enter_id, dept_id, parent_id, user_count) values(5, 'leaf', 'mid', 1)",
             "insert into department_info(enter_id, dept_id, parent_id, user_count) values(5, 'side', 'root', 1)",
             "insert into dept_member_info(enter_id, dept_id, user_id, sort_no) values(5, 'leaf', 9, 1)",
             "insert into dept_member_info(enter_id, dept_id, user_id, sort_no) values(5, 'side', 9, 1)",
             "insert into dept_member_info(enter_id, dept_id, user_id, sort_no) values(5, 'mid', 42, 1)",
             "insert into enter_user_info(enter_id, user_id, real_name, mobile, identity) values(5, 9, 'Nine', "
             "'111', 0)",
             "insert into enter_user_info(enter_id, user_id, real_name) values(5, 42, 'Me')",
             "insert into group_info(group_id, enter_id) values(70, 5)",
             "insert into group_member_info(group_id, user_id) values(70, 9)"})
            ASSERT_EQ(exec(sql), 1) << sql;
        // A known start of 10 makes one successful version step visible as 11.
        storeModuleVersions(10);
        calls_->clear();
    }

    // In SQL, null joined with || makes the whole text null, so each nullable column is spelled
    // out as 'null'. That also keeps null apart from an empty string: user 9 starts as
    // "Nine|111|null|0", and an empty real name gives "|111|null|0". "none" means that there is no
    // row at all.
    static std::string card(std::uint32_t user) {
        const auto rows = column(
            "select ifnull(real_name, 'null') || '|' || ifnull(mobile, 'null') || '|' || "
            "ifnull(email, 'null') || '|' || ifnull(identity, 'null') from enter_user_info "
            "where enter_id=5 and user_id=" +
            std::to_string(user));
        return rows.empty() ? "none" : rows.front();
    }
    // The inner select orders the departments before group_concat joins them, so the text can be
    // compared. At the start it reads "leaf=1 mid=2 root=3 side=1". An aggregate without grouping
    // yields one row even for an empty table, so front() has something to read.
    static std::string counts() {
        return column(
                   "select group_concat(dept_id || '=' || user_count, ' ') from (select * from department_info "
                   "where enter_id=5 order by dept_id)")
            .front();
    }
    static std::string rowsOf(const char* table) {
        return column(std::string("select count(*) from ") + table + " where enter_id=5").front();
    }
    // Needs the enterprise's row: front() of an empty result is undefined. The test that removes
    // the enterprise therefore counts rows with rowsOf() instead.
    static std::string enterVersion() {
        return column("select version from enter_info where enter_id=5").front();
    }
    // Module type 1 is the one whose notices are identified by enterId.
    static int moduleVersion() { return parlo::manager::syncVersionMgr.getModuleVersion(1); }
};

// The identity is written to an existing card and never creates one: user 9 goes from 0 to 2,
// while user 8 still has no card afterwards. The failed save is logged, yet the notice returns
// true and the handler hears of both users.
TEST_F(EnterpriseMemberChangeEvents, IdentityChangeNeedsAStoredCard) {
    EXPECT_TRUE(
        notice("enter", "enter_buddy_identity_change", R"({"enterId":5,"userNumber":9,"identity":2})"));
    EXPECT_EQ(card(9), "Nine|111|null|2");
    EXPECT_TRUE(
        notice("enter", "enter_buddy_identity_change", R"({"enterId":5,"userNumber":8,"identity":3})"));
    EXPECT_EQ(card(8), "none");
    EXPECT_TRUE(logged("TEnterUserInfo setIdentity fail. enterId=5, userNumber=8, identity=3,"));
    // The extra parentheses keep the commas of the initializer list from splitting the macro's
    // arguments.
    EXPECT_EQ(calls(), (std::vector<std::string>{"OnEnterMemberIdentiyUpdate 5 9 2",
                                                 "OnEnterMemberIdentiyUpdate 5 8 3"}));
}

TEST_F(EnterpriseMemberChangeEvents, CardChangeIsWholeOrNothing) {
    const struct {
        const char* name;
        std::uint32_t user;
        const char* fields;
        // Makes the database refuse the mobile. The third case also carries a real name and an
        // e-mail address, and both must be rolled back with it, leaving "Nine|111|null|0".
        bool failMobile;
        const char* card;
        bool saved;
        // Expected even when nothing was saved. A carried real name, empty or not, adds one alias
        // notice for group 70, which holds user 9; a mobile or e-mail address alone adds none.
        std::vector<std::string> calls;
    } cases[] = {
        {"only mobile",
         9,
         R"("mobile":"222")",
         false,
         "Nine|222|null|0",
         true,
         {"OnEnterMemberUpdate 5 [9]"}},
        {"a member without card gets a bare one",
         8,
         R"("email":"e@x")",
         false,
         "null|null|e@x|null",
         true,
         {"OnEnterMemberUpdate 5 [8]"}},
        {"a failed mobile keeps the card as it was",
         9,
         R"("realName":"New","email":"e@x","mobile":"222")",
         true,
         "Nine|111|null|0",
         false,
         {"OnEnterMemberUpdate 5 [9]", "OnGroupMemberAliasChange 70 9"}},
        {"a real name is told to the member's groups",
         9,
         R"("realName":"")",
         false,
         "|111|null|0",
         true,
         {"OnEnterMemberUpdate 5 [9]", "OnGroupMemberAliasChange 70 9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so each one first puts back what an earlier case may have
        // changed: user 9's card, the absence of a card for user 8, and both versions.
        exec("update enter_user_info set real_name='Nine', mobile='111', email=null where user_id=9");
        exec("delete from enter_user_info where user_id=8");
        exec("update enter_info set version=1");
        storeModuleVersions(10);
        // Created after the reset above, because that update also writes the mobile and the
        // trigger would refuse it.
        if (c.failMobile)
            exec(
                "create trigger refuse_mobile before update of mobile on enter_user_info "
                "begin select raise(abort, 'refused'); end");
        calls_->clear();
        EXPECT_TRUE(notice(
            "enter", "enter_buddy_info_modify",
            "{\"enterId\":5,\"userNumber\":" + std::to_string(c.user) + "," + c.fields + ",\"version\":2}"));
        // Dropped before the next case resets the card; "if exists" covers the cases that created
        // no trigger.
        exec("drop trigger if exists refuse_mobile");
        EXPECT_EQ(card(c.user), c.card);
        EXPECT_EQ(calls(), c.calls);
        // A saved change takes the notice's version 2 for the enterprise and adds one to the
        // module, 10 to 11. A failed save leaves both, so the versions do not claim a change that
        // was not stored.
        EXPECT_EQ(enterVersion(), c.saved ? "2" : "1");
        EXPECT_EQ(moduleVersion(), c.saved ? 11 : 10);
    }
}

// The group handler is the application's choice: without one the alias notices are skipped.
TEST_F(EnterpriseMemberChangeEvents, CardChangeWithoutGroupHandlerSkipsAliasNotices) {
    // The third flag is the group module; the other handlers stay installed.
    installRecordingHandlers(calls_, EnabledModules{true, true, false, true});
    EXPECT_TRUE(notice("enter", "enter_buddy_info_modify",
                       R"({"enterId":5,"userNumber":9,"realName":"New","version":2})"));
    EXPECT_EQ(card(9), "New|111|null|0");
    // User 9 is in group 70, so with a group handler "OnGroupMemberAliasChange 70 9" would follow
    // here.
    EXPECT_EQ(calls(), std::vector<std::string>{"OnEnterMemberUpdate 5 [9]"});
}

// User 42 is the logged-in user, so this departure takes the whole enterprise with it, including
// the card and memberships of user 9. The handler gets OnEnterRemove in place of
// OnEnterMemberRemove.
TEST_F(EnterpriseMemberChangeEvents, TheOwnUserLeavingRemovesTheEnterprise) {
    EXPECT_TRUE(notice("enter", "enter_buddy_leave", R"({"enterId":5,"userNumber":42,"version":2})"));
    for (const char* table : {"enter_info", "department_info", "dept_member_info", "enter_user_info"})
        EXPECT_EQ(rowsOf(table), "0") << table;
    EXPECT_EQ(calls(), std::vector<std::string>{"OnEnterRemove [5]"});
}

// User 9 sits in leaf and side, and every department from each of them up to the root loses one.
// The chain leaf, mid, root and the chain side, root both pass through root, so root drops by two,
// from 3 to 1, while mid goes from 2 to 1 and leaf and side from 1 to 0.
TEST_F(EnterpriseMemberChangeEvents, AnotherMemberLeavingLowersEachChainOnce) {
    EXPECT_TRUE(notice("enter", "enter_buddy_leave", R"({"enterId":5,"userNumber":9,"version":2})"));
    EXPECT_EQ(counts(), "leaf=0 mid=1 root=1 side=0");
    EXPECT_EQ(card(9), "none");
    // What is left is user 42's membership of mid.
    EXPECT_EQ(rowsOf("dept_member_info"), "1");
    EXPECT_EQ(calls(), std::vector<std::string>{"OnEnterMemberRemove 5 [9]"});
    EXPECT_EQ(enterVersion(), "2");

    // A member in no department and without a card: nothing to lower, still a success.
    calls_->clear();
    EXPECT_TRUE(notice("enter", "enter_buddy_leave", R"({"enterId":5,"userNumber":8,"version":3})"));
    // The empty department query is logged as failed but does not fail the save, which is why the
    // enterprise version still moves to 3.
    EXPECT_TRUE(logged("queryUserDepartments failed. enterId=5, userNumber=8,"));
    EXPECT_EQ(counts(), "leaf=0 mid=1 root=1 side=0");
    EXPECT_EQ(enterVersion(), "3");
}

// Nobody is logged in: user number 0 is no own user, so the enterprise stays.
TEST_F(EnterpriseMemberChangeEvents, NoOwnUserWhileNobodyIsLoggedIn) {
    // With the stored user number at 0, a plain comparison would match the notice's user 0 and
    // delete the enterprise.
    parlo::manager::accountMgr.setUserId(0);
    EXPECT_TRUE(notice("enter", "enter_buddy_leave", R"({"enterId":5,"userNumber":0,"version":2})"));
    EXPECT_EQ(rowsOf("enter_info"), "1");
    EXPECT_EQ(calls(), std::vector<std::string>{"OnEnterMemberRemove 5 [0]"});
}

// Both notices return true although the save fails, so the enterprise version stays at 1 and
// version 2 is not taken over. They differ in the callback: the setup event throws there and the
// cancel event does not.
TEST_F(EnterpriseMemberChangeEvents, SeniorEventsAreNotSupported) {
    for (const char* code : {"enter_buddy_senior_setup", "enter_buddy_senior_cancel"}) {
        SCOPED_TRACE(code);
        // Without this, lines logged for the first code would satisfy the checks for the second.
        log_.clear();
        EXPECT_TRUE(notice("enter", code, R"({"enterId":5,"version":2})"));
        // The Chinese text says that the service side does not support the feature and the SDK
        // therefore does not implement it. It has to match the logged bytes, so the encoding of
        // this source file matters.
        EXPECT_TRUE(logged("服务端问题描述是不支持该功能, 因此SDK并未实现此功能"));
        EXPECT_TRUE(logged("saveToDB failed."));
        EXPECT_EQ(logged("invoke callback exception. The method or operation is not implemented."),
                  std::string(code) == "enter_buddy_senior_setup");
    }
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(enterVersion(), "1");
}

}  // namespace
