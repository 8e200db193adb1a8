// The search facade on a fresh contacts database of user 42: what each search finds, how a
// search starts and answers on a pool worker, and the ends it meets (no callback, an empty or a
// huge keyword, a closed database, a shut-down SDK).

#include <functional>
#include <gtest/gtest.h>
#include <parlo/sdk.h>
#include <parlo/service/search_engine.h>
#include <string>
#include <vector>

#include "contacts_database_fixture.h"
#include "facade_test_support.h"
#include "parlo_core/utils.h"
#include "temp_folder.h"

namespace facade_test {
namespace {

using parlo::service::SearchEngine;
using parlo::types::SearchParam;
namespace result = parlo::service::result;

constexpr const char* kDatabaseFailure = "搜索失败, 数据库异常!";

SearchParam searchFor(const std::wstring& keyword, bool pinyin = false, bool initial = false,
                      std::uint32_t limit = 0) {
    SearchParam param;
    param.keyword = keyword;
    param.pinyin = pinyin;
    param.initial = initial;
    param.limit = limit;
    return param;
}

class SearchEngineTest : public contacts_database_test::ContactsDatabaseTest {
protected:
    void SetUp() override {
        ContactsDatabaseTest::SetUp();
        Inbox::instance().clear();
    }
    void TearDown() override {
        Inbox::instance().clear();
        ContactsDatabaseTest::TearDown();
    }

    template <class R>
    static std::shared_ptr<R> answerOf(std::uint32_t reqid) {
        EXPECT_NE(reqid, 0u);
        return resultAs<R>(Inbox::instance().waitFor(reqid));
    }

    static std::vector<std::uint32_t> friendsFound(const SearchParam& param, std::uint32_t option = 0) {
        const auto found = answerOf<result::SearchFriendInfoResult>(
            SearchEngine::SearchFriendInfo(param, option, &record<result::SearchFriendInfoResult>));
        std::vector<std::uint32_t> numbers;
        if (!found) return numbers;
        EXPECT_EQ(found->resultcode, 200);
        for (const auto& hit : found->result) numbers.push_back(hit.friendNumber);
        return numbers;
    }

    static void addUser(int userId, const std::string& nick) {
        exec("insert into user_info(user_id,nick_name) values(" + std::to_string(userId) + ",'" + nick +
             "')");
    }
    static void addFriend(int userId, const std::string& nick) {
        addUser(userId, nick);
        exec("insert into friend_info(user_id,friend_alias) values(" + std::to_string(userId) + ",'')");
    }

    parlo::log::CapturingAppender log_;
};

TEST_F(SearchEngineTest, FriendsAreFoundBySpellingOrInitialsOnlyWhenAskedAndNeverANonFriend) {
    addFriend(1, "张三");
    addFriend(2, "李四");
    addUser(3, "张三丰");  // a profile, not a friend
    const struct {
        const char* name;
        SearchParam param;
        std::vector<std::uint32_t> found;
    } cases[] = {
        {"characters", searchFor(L"张三"), {1}},
        {"spelling without pinyin", searchFor(L"zhangsan"), {}},
        {"spelling with pinyin", searchFor(L"zhangsan", true), {1}},
        {"initials with pinyin only", searchFor(L"zs", true), {}},
        {"initials", searchFor(L"zs", false, true), {1}},
        {"nobody", searchFor(L"王"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(friendsFound(c.param), c.found);
    }
}

TEST_F(SearchEngineTest, MembersOfOneEnterpriseAreCappedAtTheLimitAndCountedPerDepartment) {
    // Enterprise 2's members come first in the table.
    for (int enterId : {2, 1}) {
        exec("insert into enter_info(enter_id,enter_name) values(" + std::to_string(enterId) + ",'E" +
             std::to_string(enterId) + "')");
        for (const char* dept : {"d1", "d2"})
            exec("insert into department_info(enter_id,dept_id,dept_name,parent_id) values(" +
                 std::to_string(enterId) + ",'" + dept + "','部门" + dept + "','0')");
    }
    const auto addMember = [](int enterId, int userId, std::vector<const char*> depts) {
        const std::string id = std::to_string(userId);
        exec("insert into user_info(user_id) values(" + id + ")");
        exec("insert into enter_user_info(enter_id,user_id,real_name) values(" + std::to_string(enterId) +
             "," + id + ",'陈工" + id + "')");
        for (const char* dept : depts)
            exec("insert into dept_member_info(enter_id,dept_id,user_id) values(" + std::to_string(enterId) +
                 ",'" + dept + "'," + id + ")");
    };
    for (int userId = 1; userId <= 3; ++userId) addMember(2, userId, {"d1"});
    for (int userId = 10; userId <= 16; ++userId) addMember(1, userId, {"d1"});
    addMember(1, 20, {"d1", "d2"});
    const auto members = [](const std::wstring& keyword, std::uint32_t limit) {
        return answerOf<result::SearchEnterUserResult>(SearchEngine::SearchEnterUser(
            searchFor(keyword, false, false, limit), 1, 0, &record<result::SearchEnterUserResult>));
    };

    const auto capped = members(L"陈工", 5);
    ASSERT_TRUE(capped);
    EXPECT_EQ(capped->result.size(), 5u);
    for (const auto& hit : capped->result) EXPECT_EQ(hit.enterId, 1u);

    const auto twice = members(L"陈工20", 0);
    ASSERT_TRUE(twice);
    std::vector<std::wstring> depts;
    for (const auto& hit : twice->result) depts.push_back(hit.deptName);
    std::sort(depts.begin(), depts.end());
    EXPECT_EQ(depts, (std::vector<std::wstring>{L"部门d1", L"部门d2"}));
}

TEST_F(SearchEngineTest, GroupMembersComeGroupedByGroup) {
    for (int groupId : {20, 10}) {
        exec("insert into group_info(group_id,group_name) values(" + std::to_string(groupId) + ",'群" +
             std::to_string(groupId) + "')");
        for (int userId : {9, 3})
            exec("insert into group_member_info(group_id,user_id,nick_name) values(" +
                 std::to_string(groupId) + "," + std::to_string(userId) + ",'王小" + std::to_string(userId) +
                 "')");
    }
    for (int userId : {9, 3}) addUser(userId, "");
    const auto found = answerOf<result::SearchGroupMemberResult>(
        SearchEngine::SearchGroupMember(searchFor(L"王小"), 0, &record<result::SearchGroupMemberResult>));
    ASSERT_TRUE(found);
    std::vector<std::string> order;
    for (const auto& entry : found->result)
        for (const auto& member : entry.members)
            order.push_back(std::to_string(entry.group.groupNumber) + "/" +
                            std::to_string(member.userMember));
    EXPECT_EQ(order, (std::vector<std::string>{"10/3", "10/9", "20/3", "20/9"}));
    const auto names = answerOf<result::SearchGroupNameResult>(
        SearchEngine::SearchGroupName(searchFor(L"群1"), &record<result::SearchGroupNameResult>));
    ASSERT_TRUE(names);
    ASSERT_EQ(names->result.size(), 1u);
    EXPECT_EQ(names->result.front().groupNumber, 10u);
}

TEST_F(SearchEngineTest, ASearchTakesTheNextIdLogsTheKeywordsLengthAndAnswersOnAWorker) {
    addFriend(1, "张三");
    const std::uint32_t before = parlo::common::Utils::nextRequestId();
    const std::uint32_t reqid =
        SearchEngine::SearchEnterUser(searchFor(L"张三"), 7, 3, &record<result::SearchEnterUserResult>);
    EXPECT_EQ(reqid, before + 1);
    const auto answered = Inbox::instance().waitFor(reqid);
    ASSERT_TRUE(answered);
    EXPECT_NE(answered->thread, std::this_thread::get_id());
    EXPECT_EQ(linesOf(log_, "parlo::service::SearchEngine::SearchEnterUser", parlo::log::info),
              std::vector<std::string>{" reqid=" + std::to_string(reqid) +
                                       ", param.keyword=2, enterId=7, option=3,"});
    // The trace's leave line may follow the answer.
    const auto taskLines =
        linesOf(log_, "parlo::service::SearchEngine::SearchEnterUserTask", parlo::log::info);
    ASSERT_GE(taskLines.size(), 2u);
    EXPECT_EQ(taskLines[0], "enter......");
    EXPECT_EQ(taskLines[1], " reqid=" + std::to_string(reqid) + ",");
    EXPECT_FALSE(log_.contains("张三"));
}

TEST_F(SearchEngineTest, EmptyAndHugeKeywordsAnswerSuccess) {
    addFriend(1, "a\"b");
    // An empty keyword touches no database: it answers 200 also with the database closed, untraced.
    db().closeDB();
    const auto empty = answerOf<result::SearchFriendInfoResult>(
        SearchEngine::SearchFriendInfo(searchFor(L""), 0, &record<result::SearchFriendInfoResult>));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->resultcode, 200);
    EXPECT_TRUE(empty->result.empty());
    EXPECT_TRUE(
        linesOf(log_, "parlo::service::SearchEngine::SearchFriendInfoTask", parlo::log::info).empty());

    ASSERT_TRUE(db().initDB(kUser));
    const std::wstring quotes(3000, L'"');
    const struct {
        const char* name;
        std::function<std::uint32_t(const SearchParam&)> start;
    } searches[] = {
        {"friends",
         [](const SearchParam& p) {
             return SearchEngine::SearchFriendInfo(p, 0, &record<result::SearchFriendInfoResult>);
         }},
        {"members",
         [](const SearchParam& p) {
             return SearchEngine::SearchEnterUser(p, 0, 0, &record<result::SearchEnterUserResult>);
         }},
        {"groups",
         [](const SearchParam& p) {
             return SearchEngine::SearchGroupName(p, &record<result::SearchGroupNameResult>);
         }},
    };
    for (const auto& s : searches) {
        SCOPED_TRACE(s.name);
        const auto answered = Inbox::instance().waitFor(s.start(searchFor(quotes, true, true)));
        ASSERT_TRUE(answered);
        EXPECT_EQ(answered->result->resultcode, 200);
    }
}

TEST_F(SearchEngineTest, AClosedDatabaseAnswersTheDatabaseFailureOfEverySearch) {
    db().closeDB();
    const SearchParam param = searchFor(L"秘密");
    const struct {
        const char* name;
        std::function<std::uint32_t()> start;
        std::string task;
        std::string failureLine;
    } searches[] = {
        {"departments",
         [&] {
             return SearchEngine::SearchEnterDeptName(param, 5, &record<result::SearchEnterDeptNameResult>);
         },
         "SearchEnterDeptNameTask", " param.keyword=2, enterId=5,"},
        {"enterprises",
         [&] { return SearchEngine::SearchEnterName(param, &record<result::SearchEnterNameResult>); },
         "SearchEnterNameTask", " param.keyword=2,"},
        {"members",
         [&] { return SearchEngine::SearchEnterUser(param, 5, 1, &record<result::SearchEnterUserResult>); },
         "SearchEnterUserTask", "searchEnterUser failed. param.keyword=2, enterId=5, option=1,"},
        {"friends",
         [&] { return SearchEngine::SearchFriendInfo(param, 15, &record<result::SearchFriendInfoResult>); },
         "SearchFriendInfoTask", " param.keyword=2,"},
        {"group members",
         [&] { return SearchEngine::SearchGroupMember(param, 3, &record<result::SearchGroupMemberResult>); },
         "SearchGroupMemberTask", " param.keyword=2,"},
        {"groups",
         [&] { return SearchEngine::SearchGroupName(param, &record<result::SearchGroupNameResult>); },
         "SearchGroupNameTask", " param.keyword=2,"},
    };
    for (const auto& s : searches) {
        SCOPED_TRACE(s.name);
        const auto answered = Inbox::instance().waitFor(s.start());
        ASSERT_TRUE(answered);
        EXPECT_EQ(answered->result->resultcode, 60200);
        EXPECT_EQ(answered->result->resultmsg, parlo::common::Utils::toUnicode(kDatabaseFailure));
        EXPECT_EQ(linesOf(log_, "parlo::service::SearchEngine::" + s.task, parlo::log::error),
                  std::vector<std::string>{s.failureLine});
    }
    // The facade's own lines give the keyword's length only.
    for (const auto& line : log_.records())
        if (line.function.starts_with("parlo::service::SearchEngine::")) {
            EXPECT_EQ(line.message.find("秘密"), std::string::npos) << line.message;
        }
}

TEST_F(SearchEngineTest, ASearchWithoutCallbackIsRefusedBeforeItTakesAnId) {
    const std::uint32_t before = parlo::common::Utils::nextRequestId();
    EXPECT_EQ(SearchEngine::SearchGroupName(searchFor(L"g"), nullptr), 0u);
    EXPECT_EQ(SearchEngine::SearchFriendInfo(searchFor(L"g"), 0, nullptr), 0u);
    EXPECT_EQ(parlo::common::Utils::nextRequestId(), before + 1);
    EXPECT_EQ(linesOf(log_, "parlo::service::SearchEngine::SearchGroupName", parlo::log::error),
              std::vector<std::string>{"callback is nullptr!!!"});
}

// The SDK's shut-down flag holds for the rest of the process, so this runs in a child process.
TEST_F(SearchEngineTest, AfterTheSdkShutdownASearchAnswersZeroAndNeverCalls) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const DeathTestFolders childFolders;
    EXPECT_EXIT(
        {
            SDKShutdown();
            const std::uint32_t reqid =
                SearchEngine::SearchGroupName(searchFor(L"g"), &record<result::SearchGroupNameResult>);
            const bool logged = log_.contains("invokeTask failed. parlo is shutdown!!! ");
            std::_Exit(reqid == 0 && logged ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace facade_test
