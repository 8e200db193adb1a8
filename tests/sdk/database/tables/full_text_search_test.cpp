/*
 * Runs the searches for friends, group members, enterprise members, departments, enterprises and
 * groups against rows written by plain SQL. Each search takes a SearchParam, fills a list given by
 * the caller and reports by its return value whether it could run, so an empty list with true
 * differs from false. The tests look at which rows are found, in which order and how often, and at
 * how keywords with special characters are treated. Rows go into the source tables alone; the
 * full-text tables fill as a result of those writes.
 */
#include "parlo_tables/full_text_search.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "contacts_database_fixture.h"
#include "parlo_core/log_capture.h"

using namespace contacts_database_test;
using parlo::database::FullTextSearch;
namespace types = parlo::types;

namespace {

using FullText = ContactsDatabaseTest;

// With the defaults a keyword is matched as written, not as a spelling or as initials, and the
// limit is 0. The limit test passes 5 to see the result cut.
types::SearchParam search(const std::wstring& keyword, bool pinyin = false, bool initial = false,
                          std::uint32_t limit = 0) {
    types::SearchParam param;
    param.keyword = keyword;
    param.pinyin = pinyin;
    param.initial = initial;
    param.limit = limit;
    return param;
}

// A friend needs both rows: the nickname and mobile are in user_info, the alias in friend_info.
// The texts are pasted into SQL literals, so a caller has to double any single quote.
void addFriend(int userId, const std::string& nick, const std::string& alias,
               const std::string& mobile = "") {
    ContactsDatabaseTest::exec("insert into user_info(user_id,nick_name,mobile) values(" +
                               std::to_string(userId) + ",'" + nick + "','" + mobile + "')");
    ContactsDatabaseTest::exec("insert into friend_info(user_id,friend_alias) values(" +
                               std::to_string(userId) + ",'" + alias + "')");
}

// Keeps the order and any repeats of the result, so a friend listed twice would give {1, 1} and
// fail the comparison with {1}.
std::vector<std::uint32_t> friendsFound(const types::SearchParam& param) {
    std::list<types::FriendInfo> hits;
    EXPECT_TRUE(FullTextSearch::searchFriend(param, 0, hits));
    std::vector<std::uint32_t> found;
    for (const types::FriendInfo& hit : hits) found.push_back(hit.friendNumber);
    return found;
}

TEST_F(FullText, FriendIsFoundOnceBySpellingInitialsOrOneCharacter) {
    // Both the nickname and the alias contain 张 and 三, so this friend matches in two full-text
    // tables and still has to come out once.
    addFriend(1, "张三", "张老三");
    addFriend(2, "李四", "小李");
    exec("insert into user_info(user_id,nick_name) values(3,'张五')");  // not a friend
    const struct {
        std::wstring keyword;
        bool pinyin;
        bool initial;
    } cases[] = {
        {L"张", false, false},  {L"zhangsan", true, false}, {L"ZS", false, true},
        {L"zhang", true, true}, {L"三", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(friendsFound(search(c.keyword, c.pinyin, c.initial)), std::vector<std::uint32_t>{1})
            << std::string(c.keyword.begin(), c.keyword.end());
    EXPECT_TRUE(friendsFound(search(L"zhangsan")).empty());  // spelling not asked for
}

TEST_F(FullText, PunctuationInAKeywordIsSearchedFor) {
    // The stored name is O'Neil.
    addFriend(1, "O''Neil", "", "12-34");  // quoted for the SQL literal
    addFriend(2, "say\"hi\"", "", "1234");
    EXPECT_EQ(friendsFound(search(L"O'Ne")), std::vector<std::uint32_t>{1});
    // The second friend's mobile is 1234, so the hyphen has to count as part of the keyword and
    // not be dropped.
    EXPECT_EQ(friendsFound(search(L"12-34")), std::vector<std::uint32_t>{1});
    EXPECT_EQ(friendsFound(search(L"y\"h")), std::vector<std::uint32_t>{2});
    // OR is an operator in the FTS5 query language; as a keyword it is just two letters, which
    // neither friend has.
    EXPECT_TRUE(friendsFound(search(L"OR")).empty());
    std::list<types::FriendInfo> hits;
    // An empty keyword is no failure: the search gives true and finds nothing.
    EXPECT_TRUE(FullTextSearch::searchFriend(search(L""), 0, hits));
    EXPECT_TRUE(hits.empty());
}

// The keyword is a bound value, never part of the statement: a statement that fails is logged
// without the user's text.
TEST_F(FullText, AFailingSearchLogsItsStatementWithoutTheKeyword) {
    // Added while fts_user_info still exists, since a write to user_info also writes to that
    // index.
    addFriend(1, "Zed", "");
    exec("drop table fts_user_info");
    parlo::log::CapturingAppender capture;
    std::list<types::FriendInfo> hits;
    EXPECT_FALSE(FullTextSearch::searchFriend(search(L"Zed') union select 1 --"), 0, hits));
    EXPECT_TRUE(hits.empty());
    // The logged statement shows the placeholder in place of the bound keyword.
    EXPECT_TRUE(capture.contains("fts_user_info(?)"));
    EXPECT_FALSE(capture.contains("Zed"));
}

TEST_F(FullText, GroupMembersComeGroupedByGroupThenUser) {
    // Groups and users are inserted in descending order, so the ascending result cannot come from
    // the order of insertion.
    for (int groupId : {20, 10}) {
        exec("insert into group_info(group_id,group_name) values(" + std::to_string(groupId) + ",'g" +
             std::to_string(groupId) + "')");
        for (int userId : {9, 3})
            exec("insert into group_member_info(group_id,user_id,nick_name) values(" +
                 std::to_string(groupId) + "," + std::to_string(userId) + ",'王小" + std::to_string(userId) +
                 "')");
    }
    // The avatars are in user_info, not in the member rows, so their presence in the result shows
    // that the two were joined.
    exec("insert into user_info(user_id,avatar) values(3,'a3')");
    exec("insert into user_info(user_id,avatar) values(9,'a9')");
    std::list<types::SearchGroupMemberInfo> hits;
    ASSERT_TRUE(FullTextSearch::searchGroupMember(search(L"王小"), 0, hits));
    std::vector<std::string> order;
    for (const types::SearchGroupMemberInfo& entry : hits) {
        EXPECT_EQ(entry.group.name, L"g" + std::to_wstring(entry.group.groupNumber));
        for (const types::GroupMember& member : entry.members)
            order.push_back(std::to_string(entry.group.groupNumber) + "/" +
                            std::to_string(member.userMember) + "/" +
                            std::string(member.avatar.begin(), member.avatar.end()));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"10/3/a3", "10/9/a9", "20/3/a3", "20/9/a9"}));
    hits.clear();
    // The second argument now names group 20, where it was 0 before. User 9 is in both groups, so
    // without that restriction two entries would come back.
    ASSERT_TRUE(FullTextSearch::searchGroupMember(search(L"王小9"), 20, hits));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits.front().members.size(), 1u);
}

TEST_F(FullText, EnterpriseMemberSearchHonoursEnterpriseAndLimit) {
    for (int enterId : {1, 2}) {
        exec("insert into enter_info(enter_id,enter_name) values(" + std::to_string(enterId) + ",'E')");
        exec("insert into department_info(enter_id,dept_id,dept_name,parent_id) values(" +
             std::to_string(enterId) + ",'d','研发','0')");
    }
    for (int userId = 1; userId <= 8; ++userId) {
        // Users 1 to 7 belong to enterprise 1 and user 8 to enterprise 2; the department has the
        // same id and name in both.
        const int enterId = userId <= 7 ? 1 : 2;
        const std::string id = std::to_string(userId);
        exec("insert into user_info(user_id) values(" + id + ")");
        exec("insert into enter_user_info(enter_id,user_id,real_name) values(" + std::to_string(enterId) +
             "," + id + ",'陈工" + id + "')");
        exec("insert into dept_member_info(enter_id,dept_id,user_id) values(" + std::to_string(enterId) +
             ",'d'," + id + ")");
    }
    std::list<types::SearchEnterUserInfo> hits;
    // Seven members of enterprise 1 match, and the limit of 5 cuts the list.
    ASSERT_TRUE(FullTextSearch::searchEnterUser(search(L"陈工", false, false, 5), 1, 0, hits));
    EXPECT_EQ(hits.size(), 5u);
    hits.clear();
    // All eight names share this spelling, so finding user 8 alone comes from the enterprise
    // filter.
    ASSERT_TRUE(FullTextSearch::searchEnterUser(search(L"chengong", true, false), 2, 1, hits));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits.front().userNumber, 8u);
    EXPECT_EQ(hits.front().deptName, L"研发");

    std::list<types::SearchDeptInfo> depts;
    // The initials of 研发 match a department in each enterprise; the second argument leaves that of
    // enterprise 2.
    ASSERT_TRUE(FullTextSearch::searchEnterDeptName(search(L"yf", true, true), 2, depts));
    ASSERT_EQ(depts.size(), 1u);
    EXPECT_EQ(depts.front().enterId, 2u);
    std::list<types::EnterInfo> enters;
    // This search takes no enterprise, and the lower-case keyword finds both names written as E.
    ASSERT_TRUE(FullTextSearch::searchEnterName(search(L"e"), enters));
    EXPECT_EQ(enters.size(), 2u);
}

TEST_F(FullText, ClosedDatabaseGivesFalse) {
    db().closeDB();
    std::list<types::GroupInfo> groups;
    EXPECT_FALSE(FullTextSearch::searchGroupName(search(L"g"), groups));
    std::list<types::FriendInfo> friends;
    EXPECT_FALSE(FullTextSearch::searchFriend(search(L"g"), 0, friends));
}

}  // namespace
