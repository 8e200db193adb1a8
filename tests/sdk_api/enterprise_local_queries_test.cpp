// The enterprise facade's department questions on the contacts database: a user's departments and
// their refresh, one chain of parents, and many chains answered on the SDK pool.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <list>
#include <string>
#include <vector>

#include "enterprise_facade_support.h"
#include "parlo/sdk.h"
#include "parlo/service/enterprise.h"
#include "parlo_core/utils.h"
#include "parlo_tables/db_user.h"
#include "temp_folder.h"

namespace clients_test {
namespace {

using parlo::common::Utils;
using parlo::service::Enterprise;
namespace result = parlo::service::result;
namespace types = parlo::types;

constexpr std::uint32_t smallLocal = smallEnter;
constexpr std::uint32_t large = largeEnter;

std::vector<std::string> idsOf(const std::list<types::DepartmentInfo>& departments) {
    std::vector<std::string> ids;
    for (const auto& department : departments) ids.push_back(Utils::toUTF8(department.deptId));
    return ids;
}

class EnterpriseLocalQueriesTest : public EnterpriseFacadeTest {
protected:
    void SetUp() override {
        EnterpriseFacadeTest::SetUp();
        download(smallEnter);
        download(largeEnter);
        deliveries.clear();
    }

    std::shared_ptr<result::ParentsDepartmentsResult> parentsOf(
        const std::list<types::EnterDeptPair>& pairs) {
        deliveries.clear();
        EXPECT_NE(Enterprise::GetParentsDepartments(pairs, toInbox), 0u);
        EXPECT_TRUE(deliveries.waitFor(1));
        return deliveries.only<result::ParentsDepartmentsResult>();
    }
};

TEST_F(EnterpriseLocalQueriesTest, AUsersDepartmentsComeWithOneRefreshOfTheNeverRefreshedOnes) {
    // User 3 is a member of A1 and A2; A2 was never refreshed.
    exec("update department_info set update_time = 0 where enter_id = 61 and dept_id = 'A2'");
    service().set_reply_delay(loopback::kHeldReplies);
    const auto block = Enterprise::GetUserDepartmentsBlock(smallLocal, 3);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->state, 1u);
    auto ids = idsOf(block->departments);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"A1", "A2"}));
    EXPECT_EQ(linesWith("updates=[A2, ]", "parlo::service::Enterprise::GetUserDepartmentsBlock").size(), 1u);
    ASSERT_TRUE(eventually([&] { return callsOf("getDepartmentInfos") == 1; }));
    // Again while that refresh runs: the same answer, no second refresh.
    EXPECT_EQ(Enterprise::GetUserDepartmentsBlock(smallLocal, 3)->departments.size(), 2u);
    service().set_reply_delay(std::chrono::milliseconds(0));
    ASSERT_TRUE(eventually([&] { return !handlerCalls->calls().empty(); }));
    EXPECT_EQ(callsOf("getDepartmentInfos"), 1u);
    EXPECT_EQ(store().calls_of("getDepartmentInfos").front().arguments, "enterId=61,deptIds=A2");

    // Without membership: 3, nothing started.
    const auto none = Enterprise::GetUserDepartmentsBlock(smallLocal, 999);
    EXPECT_EQ(none->state, 3u);
    EXPECT_TRUE(none->departments.empty());
    EXPECT_EQ(linesWith("getUserDepartments failed.").size(), 1u);
    EXPECT_EQ(callsOf("getDepartmentInfos"), 1u);
}

TEST_F(EnterpriseLocalQueriesTest, AChainOfParentsStartsAtTheRootAndAMissingDepartmentIsState3) {
    const auto chain = Enterprise::GetParentDepartmentsBlock(smallLocal, L"A1x");
    EXPECT_EQ(chain->state, 1u);
    EXPECT_EQ(idsOf(chain->departments), (std::vector<std::string>{"A", "A1", "A1x"}));

    const auto missing = Enterprise::GetParentDepartmentsBlock(smallLocal, L"nowhere");
    EXPECT_EQ(missing->state, 3u);
    EXPECT_TRUE(missing->departments.empty());
    EXPECT_EQ(
        linesWith("getParentDepartments failed.", "parlo::service::Enterprise::GetParentDepartmentsBlock")
            .size(),
        1u);
    EXPECT_EQ(callsOf("getDepartmentInfo"), 0u);
}

// The chains the contacts fixture gives, root first.
std::vector<std::string> chainOf(std::uint32_t enterId, const std::string& deptId) {
    if (enterId == large) return deptId == "D" ? std::vector<std::string>{"D"} : std::vector<std::string>{};
    if (deptId == "A1x") return {"A", "A1", "A1x"};
    if (deptId == "A1" || deptId == "A2") return {"A", deptId};
    if (deptId == "A" || deptId == "B") return {deptId};
    return {};
}

TEST_F(EnterpriseLocalQueriesTest, ManyChainsAnswerEveryPairEachEnterprisesInTheCallersOrder) {
    const char* smallDepts[] = {"A1x", "B", "A2", "A", "A1", "gone"};
    std::list<types::EnterDeptPair> pairs;
    for (std::uint32_t i = 0; i < 45; ++i) {
        if (i % 3 == 1)
            pairs.push_back({large, i % 2 ? L"D" : L"missing"});
        else
            pairs.push_back({smallLocal, Utils::toUnicode(smallDepts[i % 6])});
    }
    const auto answer = parentsOf(pairs);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->resultcode, 200);
    ASSERT_EQ(answer->result.size(), pairs.size());

    std::vector<std::uint32_t> enterprises;
    for (const std::uint32_t enterId : {smallLocal, large}) {
        std::vector<std::string> asked, answered;
        for (const auto& pair : pairs)
            if (pair.enterId == enterId) asked.push_back(Utils::toUTF8(pair.deptId));
        for (const auto& entry : answer->result) {
            if (entry.enterId != enterId) continue;
            answered.push_back(Utils::toUTF8(entry.deptId));
            EXPECT_EQ(idsOf(entry.departments), chainOf(enterId, Utils::toUTF8(entry.deptId)))
                << enterId << " " << Utils::toUTF8(entry.deptId);
        }
        EXPECT_EQ(answered, asked) << enterId;
    }
    // One enterprise's entries stand together.
    for (const auto& entry : answer->result)
        if (enterprises.empty() || enterprises.back() != entry.enterId) enterprises.push_back(entry.enterId);
    EXPECT_EQ(enterprises.size(), 2u);
}

TEST_F(EnterpriseLocalQueriesTest, ManyChainsOfNoPairsAnswer200AndAFailedQuery60200WithNoEntries) {
    const auto none = parentsOf({});
    ASSERT_TRUE(none);
    EXPECT_EQ(none->resultcode, 200);
    EXPECT_TRUE(none->result.empty());

    parlo::database::user::DBUser::getInstance()->closeDB();
    const auto failed = parentsOf({{smallLocal, L"A1"}});
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->resultcode, 60200);
    EXPECT_TRUE(failed->result.empty());
    EXPECT_EQ(
        linesWith("getParentDepartments failed.", "parlo::service::Enterprise::GetParentsDepartmentsTask")
            .size(),
        1u);
}

TEST_F(EnterpriseLocalQueriesTest, ManyChainsWithoutCallbackAreRefusedBeforeAnIdIsTaken) {
    const std::uint32_t before = Utils::nextRequestId();
    EXPECT_EQ(Enterprise::GetParentsDepartments({{smallLocal, L"A1"}}, nullptr), 0u);
    EXPECT_EQ(Utils::nextRequestId(), before + 1);
    EXPECT_EQ(linesWith("callback is nullptr!!!", "parlo::service::Enterprise::GetParentsDepartments").size(),
              1u);
}

// The SDK's shut-down flag holds for the rest of the process, so this runs in a child process.
TEST_F(EnterpriseLocalQueriesTest, AfterTheSdkShutdownManyChainsAnswerZeroAndNeverCall) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const DeathTestFolders childFolders;
    EXPECT_EXIT(
        {
            SDKShutdown();
            const std::uint32_t reqid = Enterprise::GetParentsDepartments({{smallLocal, L"A1"}}, toInbox);
            std::_Exit(reqid == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace clients_test
