// The enterprise version sync of one enterprise against the loopback's change log: what each
// answer leaves in the contacts database, the version asked from, the pending records and the
// enterprise module's status; and several syncs settling the status together.
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "enter_directory_fixture.h"
#include "parlo_clients/enterprise_sync.h"
#include "parlo_clients/sync_enter_version_records.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_services/service_center_mgr.h"
#include "pause_at_line.h"
#include "peers/loopback/enter_version_log.h"

namespace clients_test {
namespace {

using parlo::manager::serviceCenterMgr;
using parlo::manager::SyncVersionMgr;
using parlo::manager::syncVersionMgr;
namespace enter = parlo::service::enter;
namespace enter_rpc = loopback::enter_rpc;

constexpr std::int32_t goneEnter = 77;  // stored locally only: the service no longer has it

class EnterVersionSyncTest : public EnterDirectoryTest {
protected:
    void TearDown() override {
        syncVersionMgr.setModuleSyncStatus(SyncVersionMgr::enterprise, SyncVersionMgr::succeeded);
        EnterDirectoryTest::TearDown();
    }

    // The service's next version of enterprise 61: user 3 gone, department Z added.
    static void logChangeOfSmall() {
        enter_rpc::EnterVersionRecord change;
        change.__set_deleteUsers({3});
        enter_rpc::DeptVersionRecord record;
        record.__set_deptId("Z");
        enter_rpc::DepartmentInfo z;
        z.deptId = "Z";
        z.__set_enterpriseId(smallEnter);
        z.__set_parentId("0");
        z.__set_deptName("dept Z");
        record.__set_deptInfo(z);
        change.__set_deptRecords({record});
        loopback::log_enterprise_change(store(), smallEnter, change);
    }

    // The module's sync pending with update records of the enterprises (after any download: it
    // waits for the module).
    static void pendingUpdates(const std::set<std::uint32_t>& enterIds) {
        syncVersionMgr.setModuleSyncStatus(SyncVersionMgr::enterprise, SyncVersionMgr::pending);
        ASSERT_TRUE(syncVersionMgr.saveSyncInfo(SyncVersionMgr::enterprise, 1, 2, {}, {}, enterIds));
    }

    static std::vector<std::string> pendingIds() {
        return column("select id from sync_version_info where module_type = 1 order by id");
    }

    static int status() { return syncVersionMgr.getModuleSyncStatus(SyncVersionMgr::enterprise); }

    // The enterprise's row ("<version>:<update_time != 0>:<download_time != 0>", "none"), whether
    // user 3's card and department Z are stored.
    static std::string localState(std::int32_t enterId) {
        const auto id = std::to_string(enterId);
        const auto row = column(
            "select version || ':' || (update_time != 0) || ':' || (download_time != 0) "
            "from enter_info where enter_id = " +
            id);
        const auto card =
            column("select count(*) from enter_user_info where user_id = 3 and enter_id = " + id);
        const auto dept =
            column("select count(*) from department_info where dept_id = 'Z' and enter_id = " + id);
        return (row.empty() ? "none" : row.front()) + " card3=" + card.front() + " deptZ=" + dept.front();
    }

    static void sync(std::int32_t enterId) {
        const auto reqid = serviceCenterMgr.doServiceNoCB<enter::SyncEnterVersionRecords>(
            static_cast<std::uint32_t>(enterId));
        ASSERT_NE(reqid, 0u);
        ASSERT_TRUE(eventually([&] { return !serviceCenterMgr.exists(reqid); }));
    }
};

TEST_F(EnterVersionSyncTest, EachAnswerDecidesTheRowsTheRecordsAndTheStatus) {
    const struct {
        const char* name;
        std::int32_t enterId;
        bool downloaded;  // the organisation downloaded before the sync
        std::function<void()> prepare;
        std::string sent;  // the call's arguments; empty when nothing reached the service
        std::string after;
        bool pendingKept;
        int status;
    } cases[] = {
        {"200, organisation downloaded: the whole record and its version", smallEnter, true, logChangeOfSmall,
         "enterId=61,currentVersion=7", "8:0:1 card3=0 deptZ=1", false, SyncVersionMgr::succeeded},
        {"200, organisation never downloaded: departures only, the version kept", smallEnter, false,
         [] {
             exec("update enter_info set version = 7, update_time = 5 where enter_id = 61");
             exec("insert into enter_user_info(enter_id, user_id, update_time) values (61, 3, 5)");
             logChangeOfSmall();
         },
         "enterId=61,currentVersion=7", "7:1:0 card3=0 deptZ=0", false, SyncVersionMgr::succeeded},
        {"5001, a version older than the log: marked for a full pull", smallEnter, false,
         [] {
             exec(
                 "update enter_info set version = 3, update_time = 5, download_time = 5 where enter_id = 61");
         },
         "enterId=61,currentVersion=3", "3:0:0 card3=0 deptZ=0", false, SyncVersionMgr::succeeded},
        {"5001 without a row: asked from -1, a placeholder marked for a full pull", smallEnter, false,
         [] { exec("delete from enter_info where enter_id = 61"); }, "enterId=61,currentVersion=-1",
         "0:0:0 card3=0 deptZ=0", false, SyncVersionMgr::succeeded},
        {"5003, the enterprise gone: its rows deleted", goneEnter, false,
         [] {
             addEnterRow(goneEnter);
             exec("update enter_info set version = 4 where enter_id = 77");
             exec("insert into enter_user_info(enter_id, user_id, update_time) values (77, 3, 5)");
             exec("insert into department_info(enter_id, dept_id, parent_id) values (77, 'Z', '0')");
         },
         "enterId=77,currentVersion=4", "none card3=0 deptZ=0", false, SyncVersionMgr::succeeded},
        {"60100, the service unreachable: nothing changes", smallEnter, true, logChangeOfSmall, "",
         "7:0:1 card3=1 deptZ=0", true, SyncVersionMgr::failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.downloaded) download(smallEnter);
        c.prepare();
        pendingUpdates({static_cast<std::uint32_t>(c.enterId)});
        const bool unreachable = c.sent.empty();
        const std::uint16_t port = service().port();
        if (unreachable) service().stop();
        sync(c.enterId);
        if (unreachable) {
            ASSERT_TRUE(service().start(port)) << service().last_error();
        }

        const auto calls = store().calls_of("syncEnterVersionRecords");
        EXPECT_EQ(calls.empty() ? std::string() : calls.front().arguments, c.sent);
        EXPECT_EQ(localState(c.enterId), c.after);
        EXPECT_EQ(pendingIds().empty(), !c.pendingKept);
        EXPECT_EQ(status(), c.status);
        if (unreachable) {
            EXPECT_FALSE(linesWith("code=60100").empty());
        }
    }
}

// Enterprise 62's record fails to apply (its version cannot be stored) and completes first; the
// enterprise request waiting for the module stays held until 61's completion settles the module
// at 1, and 62's pending records stay for the next sync.
TEST_F(EnterVersionSyncTest, TwoSyncsSettleTheModuleOnlyOnceBothCompleted) {
    download(smallEnter);
    download(largeEnter);
    deliveries.clear();
    logChangeOfSmall();
    loopback::log_enterprise_change(store(), largeEnter, {});
    exec(
        "create trigger refuse_version before update of version on enter_info when new.enter_id = 62 "
        "begin select raise(abort, 'refused'); end");
    pendingUpdates({61, 62});

    const std::string onServiceThread = "parlo::service::enter::SyncEnterVersionRecords::onServiceThread";
    PauseAtLine holdSmall(onServiceThread, " enterId=61,");
    syncVersionMgr.startSyncLatestVersion(SyncVersionMgr::enterprise);
    ASSERT_TRUE(holdSmall.waitReached());
    ASSERT_NE(serviceCenterMgr.doService<enter::GetEnterInfo>(deliveries.callback(), otherEnter, false), 0u);

    // 62's worker has ended once its failure is logged and it has left the request table.
    std::uint32_t largeReqid = 0;
    ASSERT_TRUE(eventually([&] {
        for (const auto& line :
             linesWith(" enterId=62,", "parlo::service::enter::SyncEnterVersionRecords::doService"))
            largeReqid =
                static_cast<std::uint32_t>(std::stoul(line.message.substr(line.message.find("reqid=") + 6)));
        return largeReqid != 0 && !linesWith("updateVersion failed.").empty() &&
               !serviceCenterMgr.exists(largeReqid);
    }));
    EXPECT_EQ(status(), SyncVersionMgr::pending);
    EXPECT_TRUE(deliveries.list().empty());
    EXPECT_EQ(callsOf("getEnterInfo"), 0u);

    holdSmall.release();
    ASSERT_TRUE(deliveries.waitFor(1));
    EXPECT_EQ(status(), SyncVersionMgr::failed);
    EXPECT_EQ(deliveries.only<parlo::service::result::BaseResult>()->resultcode, 200);
    EXPECT_EQ(pendingIds(), std::vector<std::string>{"62"});
    EXPECT_EQ(localState(smallEnter), "8:0:1 card3=0 deptZ=1");
    exec("drop trigger refuse_version");
}

}  // namespace
}  // namespace clients_test
