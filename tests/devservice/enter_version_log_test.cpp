// The enterprise change log: what a version sync from each version gets.
#include "peers/loopback/enter_version_log.h"

#include <gtest/gtest.h>
#include <string>

namespace loopback_test {
namespace {

namespace enter_rpc = loopback::enter_rpc;

// Only the number and the name vary between the cards of these tests. The name goes through its
// setter because that also raises the field's __isset flag, which a plain assignment leaves down.
enter_rpc::EnterUserInfo enterCard(std::int32_t user, const std::string& name) {
    enter_rpc::EnterUserInfo info;
    info.enterId = 5;
    info.userNumber = user;
    info.__set_realName(name);
    return info;
}

// A sync answer as "code" or "v<version> info=<name> cards=<user:name;...> gone=<user;...>
// depts=<id;...> deptsGone=<id;...>", each part only when the record carries it.
std::string describedEnter(const loopback::EnterChanges& changes) {
    // Any code but 200 becomes the whole text, so a refused sync compares as "5001" and its record
    // is never looked at.
    if (changes.code != 200) return std::to_string(changes.code);
    const auto& record = changes.record;
    std::string text = "v" + std::to_string(record.version);
    if (record.__isset.enterInfo) text += " info=" + record.enterInfo.enterName;
    if (record.__isset.enterUsers) {
        text += " cards=";
        for (const auto& user : record.enterUsers)
            text += std::to_string(user.userNumber) + ":" + user.realName + ";";
    }
    // User numbers and department ids print in the order the record holds them, so the expected
    // texts pin the order of a merge as well as its content.
    if (record.__isset.deleteUsers) {
        text += " gone=";
        for (const auto user : record.deleteUsers) text += std::to_string(user) + ";";
    }
    if (record.__isset.deptRecords) {
        text += " depts=";
        for (const auto& dept : record.deptRecords) text += dept.deptId + ";";
    }
    if (record.__isset.deleteDepts) {
        text += " deptsGone=";
        for (const auto& dept : record.deleteDepts) text += dept + ";";
    }
    return text;
}

// Enterprise 5 stored at version 3, then versions 4 (user 7's card, department A), 5 (user 7
// renamed, user 8 gone, the enterprise renamed) and 6 (department A gone, user 9 gone).
class EnterVersionLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        enter_rpc::EnterInfo info;
        info.enterId = 5;
        info.__set_enterName("five");
        // The log starts at version 3 with no change recorded, which makes 3 the earliest version
        // a sync can start from here.
        loopback::store_enterprise(store, info, 3);

        enter_rpc::EnterVersionRecord v4;
        v4.__set_enterUsers({enterCard(7, "seven")});
        enter_rpc::DeptVersionRecord dept;
        dept.__set_deptId("A");
        v4.__set_deptRecords({dept});
        // Logging a change answers the version it made, one above the last: 3 becomes 4 here, then
        // 5 and 6 below.
        EXPECT_EQ(loopback::log_enterprise_change(store, 5, v4), 4);

        enter_rpc::EnterVersionRecord v5;
        v5.__set_enterUsers({enterCard(7, "Seven")});
        v5.__set_deleteUsers({8});
        // The same info object is reused, so it still carries id 5 beside the new name.
        info.__set_enterName("renamed");
        v5.__set_enterInfo(info);
        EXPECT_EQ(loopback::log_enterprise_change(store, 5, v5), 5);

        enter_rpc::EnterVersionRecord v6;
        v6.__set_deleteDepts({"A"});
        v6.__set_deleteUsers({9});
        EXPECT_EQ(loopback::log_enterprise_change(store, 5, v6), 6);
    }

    loopback::ServiceStore store;
};

// From 3 all three records are merged: user 7 appears once with the later name, while department A
// stays in both lists, since its addition in 4 and its removal in 6 are not cancelled out. From 5
// only version 6 is left to tell.
TEST_F(EnterVersionLogTest, ASyncGetsTheLaterVersionsMergedOrTheCodeOfItsVersion) {
    const struct {
        std::int32_t from;
        const char* answer;
    } cases[] = {
        {2, "5001"},
        {3, "v6 info=renamed cards=7:Seven; gone=8;9; depts=A; deptsGone=A;"},
        {4, "v6 info=renamed cards=7:Seven; gone=8;9; deptsGone=A;"},
        {5, "v6 gone=9; deptsGone=A;"},
        {6, "v6"},
        {7, "5001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(describedEnter(loopback::enterprise_changes_since(store, 5, c.from)), c.answer);
    }
    EXPECT_EQ(loopback::enterprise_version(store, 5), 6);
    // The rename travelled in the log alone; the stored enterprise still has the name it was
    // stored with.
    EXPECT_EQ(loopback::find_enterprise(store, 5)->enterName, "five");
}

TEST_F(EnterVersionLogTest, AForgottenStartAndAGoneEnterpriseHaveTheirCodes) {
    // From here 5 is the earliest start: a sync from 4 would need version 5's record.
    loopback::forget_enterprise_log_before(store, 5, 5);
    EXPECT_EQ(describedEnter(loopback::enterprise_changes_since(store, 5, 4)), "5001");
    EXPECT_EQ(describedEnter(loopback::enterprise_changes_since(store, 5, 5)), "v6 gone=9; deptsGone=A;");
    // Enterprise 6 must still be missing at this point; it is stored further down.
    EXPECT_EQ(describedEnter(loopback::enterprise_changes_since(store, 6, 1)), "5003");

    // Without a log, only the enterprise's own version is current.
    enter_rpc::EnterInfo other;
    other.enterId = 6;
    loopback::store_enterprise(store, other, 2);
    EXPECT_EQ(describedEnter(loopback::enterprise_changes_since(store, 6, 2)), "v2");
    EXPECT_EQ(describedEnter(loopback::enterprise_changes_since(store, 6, 1)), "5001");
}

}  // namespace
}  // namespace loopback_test
