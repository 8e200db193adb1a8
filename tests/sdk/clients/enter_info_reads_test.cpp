// The department and enterprise reads against the loopback's enterprise service: local while the
// row is current, the block reads' states and background refreshes, the batch refresh's notice
// after its commit, and the public card that is never stored.
#include "parlo_clients/enter_info_reads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "enter_directory_fixture.h"
#include "null_handlers.h"
#include "parlo_clients/enterprise_sync.h"
#include "parlo_core/utils.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"

namespace clients_test {
namespace {

using parlo::common::Utils;
using parlo::manager::serviceCenterMgr;
namespace enter = parlo::service::enter;
namespace result = parlo::service::result;

class EnterInfoReadsTest : public EnterDirectoryTest {
protected:
    // Department `id` of enterprise 61 stored locally under `name` with `updateTime`.
    static void storeLocalDept(const std::string& id, const std::string& name, std::uint64_t updateTime) {
        exec(
            "insert or replace into department_info(enter_id, dept_id, dept_name, parent_id, user_count, "
            "update_time) values (61, '" +
            id + "', '" + name + "', '0', 0, " + std::to_string(updateTime) + ")");
    }

    static std::vector<std::string> localDepts() {
        return column(
            "select dept_id || ':' || dept_name || ':' || (update_time > 0) from department_info "
            "where enter_id = 61 order by dept_id");
    }

    std::shared_ptr<result::DepartmentInfoResult> department(const std::string& id) {
        deliveries.clear();
        serviceCenterMgr.doService<enter::GetDepartmentInfo>(deliveries.callback(), smallEnter, id, false,
                                                             false);
        EXPECT_TRUE(deliveries.waitFor(1));
        return deliveries.only<result::DepartmentInfoResult>();
    }

    std::shared_ptr<result::EnterInfoResult> enterprise(std::uint32_t enterId) {
        deliveries.clear();
        serviceCenterMgr.doService<enter::GetEnterInfo>(deliveries.callback(), enterId, false);
        EXPECT_TRUE(deliveries.waitFor(1));
        return deliveries.only<result::EnterInfoResult>();
    }
};

TEST_F(EnterInfoReadsTest, AStaleDepartmentIsAskedForStoredAndThenLocalARefusalKeepsTheStoredRow) {
    storeLocalDept("A", "old", 0);

    auto asked = department("A");
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->resultcode, 200);
    EXPECT_EQ(asked->result.deptName, L"dept A");
    EXPECT_EQ(callsOf("getDepartmentInfo"), 1u);
    EXPECT_EQ(localDepts(), std::vector<std::string>{"A:dept A:1"});

    auto local = department("A");
    ASSERT_TRUE(local);
    EXPECT_EQ(local->result.deptName, L"dept A");
    EXPECT_EQ(callsOf("getDepartmentInfo"), 1u);

    exec("update department_info set update_time = 0");
    store().refuse("getDepartmentInfo", {403, "forbidden"});
    auto refused = department("A");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->resultcode, 403);
    EXPECT_EQ(refused->resultmsg, L"forbidden");
    EXPECT_EQ(refused->result.deptName, L"dept A");
    // The application's own reads never notify.
    EXPECT_TRUE(handlerCalls->calls().empty());
}

struct InfoBlockCase {
    const char* name;
    bool stored;
    std::uint64_t updateTime;
    std::uint32_t state;
};

class BlockReadTest : public EnterInfoReadsTest, public ::testing::WithParamInterface<InfoBlockCase> {};

TEST_P(BlockReadTest, DepartmentAndEnterpriseGiveTheStateAndRefreshOnlyWhenNotCurrent) {
    const auto c = GetParam();
    if (c.stored) {
        storeLocalDept("A", "old", c.updateTime);
        exec("update enter_info set update_time = " + std::to_string(c.updateTime) + " where enter_id = 61");
    } else {
        exec("delete from enter_info where enter_id = 61");
    }

    auto dept = enter::GetDepartmentInfo::doServiceBlock(smallEnter, "A", false);
    auto enterprise = enter::GetEnterInfo::doServiceBlock(smallEnter);
    ASSERT_TRUE(dept);
    ASSERT_TRUE(enterprise);
    EXPECT_EQ(dept->state, c.state);
    EXPECT_EQ(enterprise->state, c.state);
    EXPECT_EQ(dept->info != nullptr, c.stored);
    EXPECT_EQ(enterprise->info != nullptr, c.stored);
    if (c.stored) {
        EXPECT_EQ(dept->info->deptName, L"old");
    }

    const std::size_t refreshes = c.state == 1 ? 0 : 1;
    const std::vector<std::string> told =
        refreshes ? std::vector<std::string>{"OnEnterDeptUpdate 61 [A]", "OnEnterInfoUpdate [61]"}
                  : std::vector<std::string>{};
    ASSERT_TRUE(eventually([&] { return handlerCalls->calls().size() == told.size(); }));
    auto calls = handlerCalls->calls();
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, told);
    EXPECT_EQ(callsOf("getDepartmentInfo"), refreshes);
    EXPECT_EQ(callsOf("getEnterInfo"), refreshes);
}

INSTANTIATE_TEST_SUITE_P(States, BlockReadTest,
                         ::testing::Values(InfoBlockCase{"Current", true, 900, 1},
                                           InfoBlockCase{"Stale", true, 0, 2},
                                           InfoBlockCase{"Missing", false, 0, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnterInfoReadsTest, ABatchTellsTheSavedDepartmentsAfterItsCommitAndAHandlerCanReadThemBack) {
    struct Handler final : sdk_fakes::NullEnterpriseSyncHandler {
        void OnEnterDeptUpdate(uint32_t enterId, const std::list<std::wstring>& deptIds) override {
            std::string ids;
            for (const auto& id : deptIds) ids += Utils::toUTF8(id) + ";";
            // Another thread reads what it was told; inside an open transaction it would wait.
            auto done = std::make_shared<std::atomic<bool>>(false);
            auto rows = std::make_shared<std::vector<std::string>>();
            std::thread([done, rows] {
                // In a transaction of its own, which waits while another thread's is open.
                parlo::database::AutoTransaction reading(parlo::database::user::DBUser::getInstance());
                *rows = column("select dept_id from department_info where enter_id = 61 order by dept_id");
                done->store(true);
            }).detach();
            const bool finished = eventually([&] { return done->load(); }, std::chrono::seconds(5));
            told.push_back(std::to_string(enterId) + " " + ids + (finished ? " read back" : " reader stuck"));
            if (finished) readBack = *rows;
            called.store(true);
        }
        std::atomic<bool> called{false};
        std::vector<std::string> told;
        std::vector<std::string> readBack;
    };
    auto handler = std::make_shared<Handler>();
    parlo::manager::handlerMgr.setHandler(std::make_shared<sdk_fakes::NullNotifyHandler>(),
                                          std::make_shared<sdk_fakes::NullUserSyncHandler>(), nullptr,
                                          handler, nullptr);
    exec(
        "create trigger refuse_a1 before insert on department_info when new.dept_id = 'A1' "
        "begin select raise(abort, 'refused'); end");

    serviceCenterMgr.doServiceNoCB<enter::GetDepartmentInfos>(smallEnter,
                                                              std::vector<std::string>{"A", "A1", "B"});
    ASSERT_TRUE(eventually([&] { return handler->called.load(); }));
    exec("drop trigger refuse_a1");
    EXPECT_EQ(handler->told, std::vector<std::string>{"61 A;B; read back"});
    EXPECT_EQ(handler->readBack, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(store().calls_of("getDepartmentInfos").front().arguments, "enterId=61,deptIds=A;A1;B");
    EXPECT_EQ(linesWith("saveDepartmentInfo failed.").size(), 1u);
}

TEST_F(EnterInfoReadsTest, AnEnterpriseIsDeliveredAsTheServiceSentItEvenWhenStoringFails) {
    loopback::enter_rpc::EnterInfo info;
    info.enterId = smallEnter;
    info.__set_enterName("Service Name");
    loopback::store_enterprise(store(), info);
    exec("create trigger refuse_enter before update on enter_info begin select raise(abort, 'refused'); end");
    exec(
        "create trigger refuse_enter_insert before insert on enter_info begin select raise(abort, 'refused'); end");

    auto answer = enterprise(smallEnter);
    exec("drop trigger refuse_enter");
    exec("drop trigger refuse_enter_insert");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->resultcode, 200);
    EXPECT_EQ(answer->result.enterName, L"Service Name");
    EXPECT_EQ(column("select enter_name from enter_info where enter_id = 61"),
              std::vector<std::string>{"e61"});
    EXPECT_EQ(linesWith("saveEnterInfo failed.", "parlo::service::enter::GetEnterInfo::onCompleted").size(),
              1u);
}

TEST_F(EnterInfoReadsTest, ThePublicCardIsAlwaysAskedForAndNeverStored) {
    loopback::enter_rpc::EnterInfo info;
    info.enterId = smallEnter;
    info.__set_enterName("Public");
    info.__set_website("https://e61.example");
    loopback::store_enterprise(store(), info);
    const auto before = directoryRows();
    for (int round = 1; round <= 2; ++round) {
        deliveries.clear();
        serviceCenterMgr.doService<enter::GetEnterPublicInfo>(deliveries.callback(), smallEnter);
        ASSERT_TRUE(deliveries.waitFor(1));
        auto card = deliveries.only<result::EnterPublicInfoResult>();
        ASSERT_TRUE(card);
        EXPECT_EQ(card->resultcode, 200);
        EXPECT_EQ(card->result.enterName, L"Public");
        EXPECT_EQ(card->result.website, L"https://e61.example");
        EXPECT_EQ(callsOf("getEnterPublicInfo"), static_cast<std::size_t>(round));
    }
    EXPECT_EQ(directoryRows(), before);
}

}  // namespace
}  // namespace clients_test
