/*
 * Checks the tables for departments, memberships, enterprises and user cards against one contacts
 * database. `SetUp` seeds three enterprises' department trees, and the tests then walk them down
 * to descendants or up to the root, save over existing rows and remove them. The tables depend on
 * each other: removing a membership lowers the user counts up the department chain, and renaming a
 * card rewrites nicknames in that enterprise's groups. Department ids repeat between enterprises,
 * so a query that forgot the enterprise id would give visibly wrong answers. Many results are read
 * back with plain SQL through `column()`, past the methods under test.
 */
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "contacts_database_fixture.h"
#include "hang_guard.h"
#include "parlo_core/log_capture.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/t_department_info.h"
#include "parlo_tables/t_dept_member_info.h"
#include "parlo_tables/t_enter_info.h"
#include "parlo_tables/t_enter_user_info.h"
#include "parlo_tables/t_group_info.h"
#include "parlo_tables/t_group_member_info.h"

using namespace contacts_database_test;
namespace user = parlo::database::user;
namespace types = parlo::types;

namespace {

user::TDepartmentInfo& departments() {
    return *user::TDepartmentInfo::getInstance();
}
user::TDeptMemberInfo& memberships() {
    return *user::TDeptMemberInfo::getInstance();
}
user::TEnterInfo& enterprises() {
    return *user::TEnterInfo::getInstance();
}
user::TEnterUserInfo& cards() {
    return *user::TEnterUserInfo::getInstance();
}

// Leaves `enterpriseId` unset, because `insert` takes the enterprise as its own argument. A caller
// that passes the result to `save` has to fill it in.
user::enterprise_rpc::DepartmentInfo department(const std::string& id, const std::string& parent,
                                                int sortNo) {
    user::enterprise_rpc::DepartmentInfo info;
    info.deptId = id;
    info.deptName = "dept " + id;
    info.parentId = parent;
    info.sortNo = sortNo;
    return info;
}

// Narrows each wide `deptId` character by character, which is right only for ASCII ids such as the
// ones used here.
template <class Record>
std::vector<std::string> ids(const std::list<Record>& records) {
    std::vector<std::string> out;
    for (const Record& record : records) out.emplace_back(record.deptId.begin(), record.deptId.end());
    return out;
}

// Enterprises 1 and 2 reuse the ids "a", "b", "c" with different parents; enterprise 3 holds a
// cycle x -> y -> x under nothing, and z under x.
class Organisation : public ContactsDatabaseTest {
protected:
    // The number lists run parallel to the departments and become their user counts. Enterprise 1
    // is a(4) over c(1) and b(2), with d(1) under c; enterprise 2 is the single chain c(3), a(2),
    // b(1); enterprise 3 gives 5 to each department. The parent "0" has no row of its own and
    // marks a root. Expected values throughout the tests follow from these numbers.
    void SetUp() override {
        ContactsDatabaseTest::SetUp();
        ASSERT_TRUE(departments().insert(1,
                                         {department("a", "0", 1), department("b", "a", 2),
                                          department("c", "a", 1), department("d", "c", 1)},
                                         {4, 2, 1, 1}, 100));
        ASSERT_TRUE(departments().insert(
            2, {department("c", "0", 1), department("a", "c", 1), department("b", "a", 1)}, {3, 2, 1}, 100));
        ASSERT_TRUE(departments().insert(
            3, {department("x", "y", 1), department("y", "x", 1), department("z", "x", 1)}, {5, 5, 5}, 100));
    }

    // Runs `walk` on another thread and fails instead of hanging when it does not return.
    template <class Walk>
    static void returns(Walk walk) {
        // The explicit `async` policy matters: a deferred task would never start here, and
        // `wait_for` would answer `deferred` instead of `ready`.
        auto done = std::async(std::launch::async, walk);
        ASSERT_EQ(done.wait_for(hang_guard::limit(std::chrono::seconds(20))), std::future_status::ready);
    }
};

TEST_F(Organisation, ChildrenAndDescendantsStayInTheirEnterprise) {
    std::list<types::DepartmentInfo> children;
    ASSERT_TRUE(departments().queryChildDepts(1, "a", false, children));
    EXPECT_EQ(ids(children), (std::vector<std::string>{"c", "b"}));  // sort_no order

    std::list<types::DepartmentInfo> subtree;
    // The recursive query includes the department itself, so a, b, c and d make 4.
    // `queryChildDeptsCount` and `getChildDepart` leave it out and arrive at 3.
    ASSERT_TRUE(departments().queryChildDepts(1, "a", true, subtree));
    EXPECT_EQ(subtree.size(), 4u);
    EXPECT_EQ(departments().queryChildDeptsCount(1, "a"), 3);
    EXPECT_EQ(departments().queryChildDeptsCount(2, "a"), 1);
    // "0" has no row, yet asking below it works and counts all 4 departments of the enterprise.
    EXPECT_EQ(departments().queryChildDeptsCount(1, "0"), 4);
    EXPECT_EQ(departments().getChildDepart(1, "a"), (std::set<std::string>{"b", "c", "d"}));
    EXPECT_EQ(departments().getChildDepart(2, "a"), (std::set<std::string>{"b"}));

    std::list<types::DepartmentInfo> none;
    EXPECT_FALSE(departments().queryChildDepts(0, "a", false, none));
    EXPECT_TRUE(none.empty());
}

TEST_F(Organisation, AncestorsAreFollowedWithinTheEnterpriseRootFirst) {
    std::list<types::DepartmentInfo> chain;
    // From b the walk goes to a, then c, and stops at "0", which has no row. The result is turned
    // round, so the root comes first and the department asked for last. In enterprise 1 the parent
    // of b is a root, so mixing the two would shorten this chain.
    ASSERT_TRUE(departments().queryParentDepartments(2, "b", chain));
    EXPECT_EQ(ids(chain), (std::vector<std::string>{"c", "a", "b"}));
    // Each entry must carry the name belonging to its own id, so a chain with the right ids but
    // shifted names fails.
    for (const types::DepartmentInfo& info : chain) EXPECT_EQ(info.deptName, L"dept " + info.deptId);
    chain.clear();
    ASSERT_TRUE(departments().queryParentDepartments(1, "d", chain));
    EXPECT_EQ(ids(chain), (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_FALSE(departments().queryParentDepartments(1, "missing", chain));
}

TEST_F(Organisation, EveryPairOfALongListIsAnswered) {
    std::list<types::EnterDeptPair> pairs;
    // Even positions ask enterprise 1 and odd ones enterprise 2, which repeats the same two pairs
    // 23 and 22 times. Duplicates are not merged: each pair gets its own answer.
    for (int i = 0; i < 45; ++i) pairs.push_back({static_cast<std::uint32_t>(i % 2 == 0 ? 1 : 2), L"b"});
    pairs.push_back({1, L"missing"});
    std::list<types::EnterDeptParents> parents;
    ASSERT_TRUE(departments().queryParentsDepartments(pairs, parents));
    ASSERT_EQ(parents.size(), 46u);
    int index = 0;
    for (const types::EnterDeptParents& element : parents) {
        // The unknown department comes last and still gets an element, with an empty list, so
        // answers can be matched to pairs by position.
        if (index == 45) {
            EXPECT_TRUE(element.departments.empty());
        } else if (element.enterId == 1) {
            EXPECT_EQ(ids(element.departments), (std::vector<std::string>{"a", "b"})) << index;
        } else {
            EXPECT_EQ(ids(element.departments), (std::vector<std::string>{"c", "a", "b"})) << index;
        }
        ++index;
    }
}

TEST_F(Organisation, UsersCountChangesOnlyTheEnterprisesChain) {
    // Adding 1 at b also raises its ancestors: b goes from 1 to 2, a from 2 to 3 and c from 3 to
    // 4. The departments of the same names in enterprise 1 keep their counts.
    ASSERT_TRUE(departments().addUsersCount(2, "b", 1));
    EXPECT_EQ(column("select enter_id || dept_id || '=' || user_count from department_info where enter_id<3 "
                     "order by enter_id, dept_id"),
              (std::vector<std::string>{"1a=4", "1b=2", "1c=1", "1d=1", "2a=3", "2b=2", "2c=4"}));
}

TEST_F(Organisation, EveryWalkOverACycleReturns) {
    returns([] {
        // The cycle leads from y back to x, but the starting department is still left out of its
        // own descendants.
        EXPECT_EQ(departments().getChildDepart(3, "x"), (std::set<std::string>{"y", "z"}));
        std::list<types::DepartmentInfo> list;
        EXPECT_TRUE(departments().queryChildDepts(3, "x", true, list));
        EXPECT_EQ(list.size(), 3u);
        EXPECT_EQ(departments().queryChildDeptsCount(3, "x"), 2);
        list.clear();
        // The walk up goes z, x, y and would meet x again, where it stops. Turned round, that
        // gives y, x, z, although none of them is a real root.
        EXPECT_TRUE(departments().queryParentDepartments(3, "z", list));
        EXPECT_EQ(ids(list), (std::vector<std::string>{"y", "x", "z"}));
        std::list<types::EnterDeptParents> parents;
        EXPECT_TRUE(departments().queryParentsDepartments({{3, L"z"}}, parents));
        EXPECT_EQ(parents.front().departments.size(), 3u);
        // Each department on the cycle is raised once, so x goes from 5 to 6 and no further.
        EXPECT_TRUE(departments().addUsersCount(3, "z", 1));
        EXPECT_EQ(departments().getUserCount(3, "x", -1), 6);
        // No memberships or cards exist in enterprise 3, so these two calls check that the walk
        // ends and succeeds, not what it finds.
        std::list<types::DeptMemberInfo> members;
        EXPECT_TRUE(memberships().queryDeptMembers(3, "x", true, members));
        std::list<types::EnterUserFullInfo> users;
        EXPECT_TRUE(cards().queryFull(3, "x", true, false, users));
    });
}

// Parent ids nest as deep as the service sends them: a chain far deeper than a stack holds is
// walked whole, below the department and without it.
TEST_F(Organisation, DescendantsOfAChainDeeperThanAStackComeWhole) {
    constexpr int depth = 100000;
    std::vector<user::enterprise_rpc::DepartmentInfo> chain;
    for (int i = 1; i <= depth; ++i) chain.push_back(department("n" + std::to_string(i), "n" + std::to_string(i - 1), 1));
    {
        // Groups the writes into one transaction, which ends with the block, before the walks
        // begin.
        parlo::database::AutoTransaction transaction(&departments());
        ASSERT_TRUE(departments().insert(4, chain, std::vector<std::uint32_t>(chain.size(), 0), 100));
    }
    // n0 exists only as the parent id of n1, so all 100000 rows count as descendants. The first
    // and last ids are checked by name, since the size alone would not show which ones came.
    const std::set<std::string> below = departments().getChildDepart(4, "n0");
    EXPECT_EQ(below.size(), static_cast<size_t>(depth));
    EXPECT_EQ(below.count("n1"), 1u);
    EXPECT_EQ(below.count("n" + std::to_string(depth)), 1u);
    EXPECT_EQ(departments().getChildDepart(4, "n" + std::to_string(depth - 1)),
              std::set<std::string>{"n" + std::to_string(depth)});
}

TEST_F(Organisation, SavesKeepOrResetTheLocalColumns) {
    // A save from a `DepartmentRecord` leaves the extend text and the user count of 4 alone while
    // it sets the update time. The fallback arguments differ from the stored values, so a getter
    // that found no row would show up.
    ASSERT_TRUE(departments().setExtend(1, "a", "ext"));
    ASSERT_TRUE(departments().save(user::DepartmentRecord{1, "a", "renamed", "", "0", 7}, 200));
    EXPECT_EQ(departments().getExtend(1, "a", "-"), "ext");
    EXPECT_EQ(departments().getUserCount(1, "a", -1), 4);
    EXPECT_EQ(departments().getUpdateTime(1, "a", 9), 200u);
    user::enterprise_rpc::DepartmentInfo rpc = department("a", "0", 1);
    // This overload of `save` has no enterprise argument and takes it from the record.
    rpc.enterpriseId = 1;
    ASSERT_TRUE(departments().save(rpc, 300));
    // Unlike the save above, this one drops the user count. `quote()` turns the SQL null into the
    // text NULL so that it can be compared as a string.
    EXPECT_EQ(column("select quote(user_count) from department_info where enter_id=1 and dept_id='a'"),
              std::vector<std::string>{"NULL"});
    // Removal answers 2 when no row matches, the setter answers false and the getter hands back
    // the caller's default.
    EXPECT_EQ(departments().remove(1, "missing"), 2);
    EXPECT_FALSE(departments().setSortNo(1, "missing", 1));
    EXPECT_EQ(departments().getDepartName(1, "missing", "default"), "default");
}

TEST_F(Organisation, MembershipsKeepExtendAndLowerCountsWhenRemoved) {
    ASSERT_TRUE(memberships().save(user::DeptMemberRecord{1, "d", 7, 2, 0, "boss"}, 10));
    ASSERT_TRUE(memberships().setExtend(1, "d", 7, "kept"));
    // Saving the same member again replaces the position but keeps the extend text, which is set
    // separately.
    ASSERT_TRUE(memberships().save(user::DeptMemberRecord{1, "d", 7, 3, 1, "chief"}, 20));
    EXPECT_EQ(memberships().getExtend(1, "d", 7, "-"), "kept");
    EXPECT_EQ(memberships().getPosition(1, "d", 7, "-"), "chief");

    EXPECT_EQ(memberships().remove(1, "d", 8), 2);
    // Removing user 7 takes 1 off d and its ancestors c and a: 1, 1 and 4 become 0, 0 and 3, while
    // b is not on that chain. Neither the two saves nor the failed removal of user 8 changed a
    // count, or a would not end at 3.
    EXPECT_EQ(memberships().remove(1, "d", 7), 0);
    EXPECT_EQ(
        column("select dept_id || '=' || user_count from department_info where enter_id=1 order by dept_id"),
        (std::vector<std::string>{"a=3", "b=2", "c=0", "d=0"}));
    EXPECT_EQ(column("select user_count from department_info where enter_id=2 and dept_id='c'"),
              std::vector<std::string>{"3"});
}

TEST_F(Organisation, MemberTreeComesInSortOrderWithCardsOnly) {
    for (std::uint32_t userId : {5u, 6u, 7u}) {
        // The sort number is 10 minus the user id, so users 5, 6 and 7 get 5, 4 and 3 and must
        // come back in reverse. User 6 has no card and is left out, which gives 7, 5.
        ASSERT_TRUE(memberships().save(user::DeptMemberRecord{1, "b", userId, 10 - userId, 0, ""}, 1));
        if (userId != 6) {
            ASSERT_TRUE(cards().insert(1, userId));
        }
    }
    std::list<types::DeptMemberTreeInfo> tree;
    ASSERT_TRUE(memberships().queryDeptMemberTreeInfo(1, "b", tree));
    std::vector<std::uint32_t> order;
    for (const types::DeptMemberTreeInfo& entry : tree) order.push_back(entry.userId);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{7, 5}));
    EXPECT_FALSE(memberships().queryDeptMemberTreeInfo(1, "", tree));
}

TEST_F(Organisation, EnterpriseGoesFromPlaceholderToDownloaded) {
    // The placeholder uses the id as its name and has state 0, which tells it from an unknown
    // enterprise, answered with -1.
    ASSERT_TRUE(enterprises().insertEnter(9));
    EXPECT_EQ(enterprises().getEnterName(9, ""), "9");
    std::list<std::uint32_t> pending;
    ASSERT_TRUE(enterprises().getNeedUpdateEnters(pending));
    EXPECT_EQ(pending, std::list<std::uint32_t>{9});
    EXPECT_EQ(enterprises().getState(9), 0);
    EXPECT_EQ(enterprises().getState(10), -1);

    ASSERT_TRUE(enterprises().setVersion(9, 4));
    ASSERT_TRUE(enterprises().setDownloadTime(9, 77));
    user::EnterRecord record;
    record.enterId = 9;
    record.enterName = "Nine";
    // An update time of 0 keeps the enterprise on the pending list even though its name is now
    // stored; the later save with 500 takes it off. Version and download time are set beforehand
    // to show that neither save overwrites them.
    ASSERT_TRUE(enterprises().save(record, 0));  // details pending
    pending.clear();
    ASSERT_TRUE(enterprises().getNeedUpdateEnters(pending));
    EXPECT_EQ(pending.size(), 1u);
    ASSERT_TRUE(enterprises().save(record, 500));  // details current
    pending.clear();
    ASSERT_TRUE(enterprises().getNeedUpdateEnters(pending));
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(enterprises().getVersion(9, -1), 4);
    EXPECT_EQ(enterprises().getDownloadTime(9, 0), 77u);
    types::EnterInfo info;
    std::uint64_t updateTime = 0;
    ASSERT_TRUE(enterprises().queryInfo(9, info, updateTime));
    EXPECT_EQ(info.enterName, L"Nine");
    EXPECT_EQ(updateTime, 500u);
    // A placeholder insert for a known enterprise succeeds without touching it, so the name stays
    // "Nine".
    EXPECT_TRUE(enterprises().insertEnter(9));
    EXPECT_EQ(enterprises().getEnterName(9, ""), "Nine");
    EXPECT_EQ(enterprises().remove(10), 2);
}

TEST_F(Organisation, MemberListKeepsContactFieldsAddsAndDeletes) {
    user::enterprise_rpc::EnterUserInfo a;
    a.enterId = 1;
    a.userNumber = 1;
    a.realName = "old";
    a.mobile = "555";
    a.fax = "666";
    user::enterprise_rpc::EnterUserInfo c = a;
    c.userNumber = 3;
    ASSERT_TRUE(cards().insert(1, {a, c}, 10));
    user::enterprise_rpc::EnterUserTree treeA;
    treeA.userNumber = 1;
    treeA.realName = "new";
    user::enterprise_rpc::EnterUserTree treeB = treeA;
    treeB.userNumber = 2;
    // The list is the complete membership: user 1 is updated, user 2 added, and user 3, who is not
    // in it, deleted. The tree entries set no mobile or fax here, so user 1 keeps 555 and 666
    // while user 2 has null in both.
    ASSERT_TRUE(cards().save(1, {treeA, treeB}, 20));
    EXPECT_EQ(
        column("select user_id || ':' || real_name || ':' || ifnull(mobile,'-') || ':' || ifnull(fax,'-') || "
               "':' || update_time from enter_user_info order by user_id"),
        (std::vector<std::string>{"1:new:555:666:20", "2:new:-:-:20"}));
    // An empty list therefore removes the enterprise's remaining cards.
    ASSERT_TRUE(cards().save(1, {}, 30));
    EXPECT_TRUE(column("select user_id from enter_user_info").empty());
}

TEST_F(Organisation, StaleMembersAreListedUnderTheirOwnIds) {
    ASSERT_TRUE(cards().insert(1, 77));  // no user_info row, card time 0
    ASSERT_TRUE(memberships().save(user::DeptMemberRecord{1, "a", 77, 1, 0, ""}, 5));
    std::list<std::uint32_t> staleCards, staleProfiles;
    std::list<types::DeptMemberInfo> staleMemberships;
    // User 77 appears twice for different reasons: the card was never updated and the profile has
    // no row. The membership, saved with time 5, is not stale.
    ASSERT_TRUE(cards().queryNeedUpdateEnterUsers(1, 0, staleCards, staleProfiles, staleMemberships));
    EXPECT_EQ(staleProfiles, std::list<std::uint32_t>{77});
    EXPECT_EQ(staleCards, std::list<std::uint32_t>{77});
    EXPECT_TRUE(staleMemberships.empty());
    EXPECT_FALSE(cards().queryNeedUpdateEnterUsers(0, 0, staleCards, staleProfiles, staleMemberships));
}

TEST_F(Organisation, RealNameRenamesOnlyInThatEnterprisesGroups) {
    // User 5 is in group 100 of enterprise 1 and in group 200 of enterprise 2 under the same
    // nickname, so a rename that ignored the enterprise would change both.
    for (auto [groupId, enterId] : {std::pair{100u, 1}, std::pair{200u, 2}}) {
        user::group_rpc::GroupInfo group;
        group.__set_groupNumber(static_cast<std::int32_t>(groupId));
        group.__set_groupType(static_cast<decltype(group.groupType)>(1));
        group.__set_enterId(enterId);
        ASSERT_TRUE(user::TGroupInfo::getInstance()->save(group, 1));
        ASSERT_TRUE(user::TGroupMemberInfo::getInstance()->saveGroupMember(groupId, 5, "before", "", 0));
    }
    ASSERT_TRUE(cards().insert(1, 5));
    ASSERT_TRUE(cards().setRealName(1, 5, "after"));
    EXPECT_EQ(column("select group_id || '=' || nick_name from group_member_info order by group_id"),
              (std::vector<std::string>{"100=after", "200=before"}));
    EXPECT_EQ(cards().getRealName(1, 5, ""), "after");
    // User 6 has no card in enterprise 1, and the rename does not create one but answers false.
    EXPECT_FALSE(cards().setRealName(1, 6, "nobody"));
}

// The delete runs also when the info log, which reports its count, is off.
TEST_F(Organisation, ClearEmptiesEveryTable) {
    // Each table gets a row before it is cleared, so a count of 0 proves a deletion; departments
    // already have theirs from `SetUp`.
    ASSERT_TRUE(memberships().save(user::DeptMemberRecord{1, "a", 5, 1, 0, ""}, 1));
    ASSERT_TRUE(cards().insert(1, 5));
    ASSERT_TRUE(enterprises().insertEnter(1));
    ASSERT_TRUE(user::TGroupMemberInfo::getInstance()->saveGroupMember(1, 5, "n", "", 0));
    EXPECT_TRUE(departments().clear());
    EXPECT_TRUE(memberships().clear());
    EXPECT_TRUE(cards().clear());
    EXPECT_TRUE(enterprises().clear());
    EXPECT_TRUE(user::TGroupMemberInfo::getInstance()->clear());
    for (const char* table :
         {"department_info", "dept_member_info", "enter_user_info", "enter_info", "group_member_info"})
        EXPECT_EQ(column(std::string("select count(*) from ") + table), std::vector<std::string>{"0"})
            << table;
}

}  // namespace

// Each removal answers 0, 2 or 1 and says which under its own name, the row's keys in every line.
TEST_F(Organisation, RemovalsAnswerAndLogDeletedMissingAndRefusedUnderTheirOwnNames) {
    // Each row the single removals take leaves another for the removal of the enterprise's rows.
    for (std::uint32_t userId : {7u, 8u}) {
        ASSERT_TRUE(memberships().save(user::DeptMemberRecord{1, "d", userId, 2, 0, ""}, 10));
        ASSERT_TRUE(cards().insert(1, userId));
    }
    ASSERT_TRUE(enterprises().insertEnter(1));
    // `function` is matched as a part of the logged function name, so overloads share one entry;
    // `name` just labels a failed check.
    struct Removal {
        const char* name;
        std::function<int()> remove;
        const char* function;
        const char* missing;  // the line when nothing matched, empty for none
        const char* removed;  // the line when rows went, empty for none
    };
    // The order matters. Single removals come before those for the whole enterprise: user 7 goes
    // first and leaves user 8, department a leaves b, c and d. The other way round, the single
    // removals would find nothing and answer 2 instead of 0.
    const std::vector<Removal> removals{
        {"membership", [] { return memberships().remove(1, "d", 7); }, "TDeptMemberInfo::removeWhere",
         " enterId=1, deptId=d, userId=7, not exists!!", ""},
        {"memberships", [] { return memberships().remove(1); }, "TDeptMemberInfo::removeWhere", "",
         "delete dept_member_info changed is row "},
        {"department", [] { return departments().remove(1, "a"); }, "TDepartmentInfo::remove",
         " enterId=1, deptId=a, not exists!!", ""},
        {"departments", [] { return departments().remove(1); }, "TDepartmentInfo::remove",
         " enterId=1, not exists!!", " enterId=1, rows="},
        {"card", [] { return cards().remove(1, 7); }, "TEnterUserInfo::remove",
         " enterId=1, userId=7, not exists!!!", ""},
        {"cards", [] { return cards().remove(1); }, "TEnterUserInfo::remove", " enterId=1, not exists!!!",
         " enterId=1,delete rows"},
        {"enterprise", [] { return enterprises().remove(1); }, "TEnterInfo::remove",
         "delete enter_info failed.  enterId=1,", ""},
    };
    const auto logged = [](const parlo::log::CapturingAppender& capture, const char* function,
                           const std::string& text) {
        // Function and text have to match in the same record, so a line logged by some other
        // method does not count.
        for (const parlo::log::Record& record : capture.records())
            if (record.function.find(function) != std::string::npos &&
                record.message.find(text) != std::string::npos)
                return true;
        return false;
    };
    for (const Removal& removal : removals) {
        parlo::log::CapturingAppender capture;
        EXPECT_EQ(removal.remove(), 0) << removal.name;
        if (*removal.removed) {
            EXPECT_TRUE(logged(capture, removal.function, removal.removed)) << removal.name;
        }
        // Without clearing, a line from the successful removal could pass for one from the second,
        // which must find nothing.
        capture.clear();
        EXPECT_EQ(removal.remove(), 2) << removal.name;
        if (*removal.missing) {
            EXPECT_TRUE(logged(capture, removal.function, removal.missing)) << removal.name;
        }
    }
    // With the tables gone, each delete fails with SQLite's general error code 1, no longer the
    // answer for a missing row. All four are dropped before the loop, as removing a membership
    // also touches the departments.
    exec("drop table dept_member_info");
    exec("drop table department_info");
    exec("drop table enter_user_info");
    exec("drop table enter_info");
    for (const Removal& removal : removals) {
        parlo::log::CapturingAppender capture;
        EXPECT_EQ(removal.remove(), 1) << removal.name;
        EXPECT_TRUE(logged(capture, removal.function, "errcode=1, message=")) << removal.name;
        EXPECT_TRUE(logged(capture, removal.function, " enterId=1,")) << removal.name;
    }
}
