#include "parlo_managers/sync_version_mgr.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "change_event_fixture.h"
#include "hang_guard.h"
#include "parlo_base/account_mgr.h"
#include "parlo_net/engine_timings.h"
#include "readings_clock.h"

namespace {

using change_event_test::ChangeEventTest;
using parlo::manager::SyncInfoSets;
using parlo::manager::SyncVersionMgr;

constexpr unsigned kModules[] = {1, 2, 3, 4};

class SyncVersionMgrTest : public ChangeEventTest {
protected:
    void TearDown() override {
        parlo::manager::setEngineTimings(saved_);
        ChangeEventTest::TearDown();
    }
    static void shortenWait(std::chrono::milliseconds wait) {
        auto timings = parlo::manager::engineTimings();
        timings.moduleSyncWait = wait;
        parlo::manager::setEngineTimings(timings);
    }

    SyncVersionMgr mgr_;
    parlo::manager::EngineTimings saved_ = parlo::manager::engineTimings();
};

TEST_F(SyncVersionMgrTest, JoinReturnsTheStatusAnotherThreadSets) {
    shortenWait(std::chrono::minutes(5));
    ReadingsClock clock;
    winport::ScopedClock installed(clock);
    const std::thread::id joiner = std::this_thread::get_id();
    for (const unsigned module : kModules) {
        SCOPED_TRACE(module);
        mgr_.reinitModuleSyncStatus();
        clock.recount();
        // Set once the join took its deadline and looked at the time: it waits for the status.
        std::thread setter([&] {
            hang_guard::poll_until([&] { return clock.readings_of(joiner) >= 2; }, std::chrono::seconds(10),
                                   std::chrono::milliseconds(1));
            mgr_.setModuleSyncStatus(module, 2);
        });
        EXPECT_EQ(mgr_.joinModuleSyncCompleted(module), 2);
        setter.join();
        EXPECT_GE(clock.readings_of(joiner), 2) << "the join never came to its wait";
    }
}

TEST_F(SyncVersionMgrTest, JoinGivesUpAfterTheWaitWithTheModulesLine) {
    shortenWait(std::chrono::milliseconds(30));
    const char* lines[] = {"enter sync wait_for timeout!!!", "group sync wait_for timeout!!!",
                           "friend sync wait_for timeout!!!", "user sync wait_for timeout!!!"};
    for (const unsigned module : kModules) {
        SCOPED_TRACE(module);
        log_.clear();
        EXPECT_EQ(mgr_.joinModuleSyncCompleted(module), 0);
        EXPECT_TRUE(logged(lines[module - 1]));
        for (const char* other : lines) {
            if (other != lines[module - 1]) {
                EXPECT_FALSE(logged(other)) << other;
            }
        }
    }
    // Settled modules and unknown ones do not wait.
    mgr_.setModuleSyncStatus(2, 1);
    EXPECT_EQ(mgr_.joinModuleSyncCompleted(2), 1);
    EXPECT_EQ(mgr_.joinModuleSyncCompleted(0), 2);
    EXPECT_EQ(mgr_.joinModuleSyncCompleted(5), 2);
}

// Shutdown must not wait out the sync limit for a worker that waits for a module.
TEST_F(SyncVersionMgrTest, StoppedWaitsReleaseTheWaitingWorkerAndLaterJoinsWaitForNothing) {
    shortenWait(std::chrono::minutes(5));
    mgr_.reinitModuleSyncStatus();
    ReadingsClock clock;
    winport::ScopedClock installed(clock);
    std::atomic<int> joined{-1};
    std::thread worker([&] { joined = mgr_.joinModuleSyncCompleted(kModules[0]); });
    // Its deadline taken and its time looked at, the worker waits.
    hang_guard::poll_until([&] { return clock.readings_of(worker.get_id()) >= 2; }, std::chrono::seconds(10),
                           std::chrono::milliseconds(1));
    EXPECT_GE(clock.readings_of(worker.get_id()), 2) << "the worker never came to its wait";
    mgr_.stopWaits();
    worker.join();
    EXPECT_EQ(joined, 0);
    EXPECT_EQ(mgr_.joinModuleSyncCompleted(kModules[1]), 0);
    EXPECT_FALSE(logged("sync wait_for timeout!!!"));
}

// Before a login the local data counts as complete, but only with the contacts database open.
TEST_F(SyncVersionMgrTest, PendingReadsAsSucceededOnlyBeforeALoginWithTheDatabaseOpen) {
    const struct {
        bool loggedIn;
        bool dbOpen;
        int stored;
        int read;
    } cases[] = {
        {false, true, 0, 2}, {false, false, 0, 0}, {true, true, 0, 0},
        {false, true, 1, 1}, {true, true, 2, 2},   {true, true, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "loggedIn=" << c.loggedIn << " dbOpen=" << c.dbOpen << " stored=" << c.stored);
        parlo::manager::accountMgr.setAuthenticated(c.loggedIn);
        if (!c.dbOpen) {
            ASSERT_TRUE(db().closeDB());
        }
        mgr_.setModuleSyncStatus(3, c.stored);
        log_.clear();
        EXPECT_EQ(mgr_.getModuleSyncStatus(3), c.read);
        EXPECT_EQ(mgr_.isModuleSyncSucceeded(3), c.read == 2);
        EXPECT_EQ(logged(" moduleType=3, stat="), c.read != 2);
        if (!c.dbOpen) {
            ASSERT_TRUE(db().initDB(kUser));
        }
    }
    log_.clear();
    EXPECT_EQ(mgr_.getModuleSyncStatus(9), 0);
    EXPECT_TRUE(logged(" moduleType=9, stat=0, isDbOpen=true,"));
}

// With several requests out the module settles once all have completed, failed if any failed,
// whatever the order of the completions.
TEST_F(SyncVersionMgrTest, SeveralCompletionsSettleTheModuleTogether) {
    const struct {
        const char* name;
        std::vector<std::uint32_t> started;
        std::vector<int> completions;  // -1: the started ids are given at this point
        std::vector<int> statusAfterEach;
    } cases[] = {
        {"failed then succeeded", {11, 12}, {-1, 1, 2}, {0, 0, 1}},
        {"succeeded then failed", {11, 12}, {-1, 2, 1}, {0, 0, 1}},
        {"both succeeded", {11, 12}, {-1, 2, 2}, {0, 0, 2}},
        {"an id given twice counts once", {11, 11, 12}, {-1, 2, 2}, {0, 0, 2}},
        {"a refused start fails the module", {11, 0}, {-1, 2}, {0, 1}},
        {"only refused starts", {0}, {-1}, {1}},
        {"a completion before the ids", {11, 12}, {2, -1, 2}, {0, 0, 2}},
        {"all completions before the ids", {11, 12}, {2, 2, -1}, {0, 0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mgr_.reinitModuleSyncStatus();
        mgr_.countModuleCompletions(2);
        for (std::size_t i = 0; i < c.completions.size(); ++i) {
            if (c.completions[i] < 0)
                mgr_.expectModuleCompletions(2, c.started);
            else
                mgr_.setModuleSyncStatus(2, c.completions[i]);
            EXPECT_EQ(mgr_.getModuleSyncStatus(2), c.statusAfterEach[i]) << "step " << i;
        }
        // Settled: the next status is stored as it comes.
        mgr_.setModuleSyncStatus(2, 1);
        EXPECT_EQ(mgr_.getModuleSyncStatus(2), 1);
    }
}

TEST_F(SyncVersionMgrTest, AResetEndsTheCount) {
    for (const bool reinit : {true, false}) {
        SCOPED_TRACE(reinit ? "reinit" : "setAll");
        mgr_.countModuleCompletions(4);
        mgr_.expectModuleCompletions(4, {21, 22});
        if (reinit)
            mgr_.reinitModuleSyncStatus();
        else
            mgr_.setAllModuleSyncStatus(0);
        mgr_.setModuleSyncStatus(4, 2);
        EXPECT_EQ(mgr_.getModuleSyncStatus(4), 2);
        // Ids of a count that a reset ended change nothing.
        mgr_.countModuleCompletions(4);
        mgr_.setAllModuleSyncStatus(1);
        mgr_.expectModuleCompletions(4, {});
        EXPECT_EQ(mgr_.getModuleSyncStatus(4), 1);
    }
}

TEST_F(SyncVersionMgrTest, ModuleNamesAreExact) {
    const struct {
        const char* name;
        int type;
    } cases[] = {{"enter", 1}, {"group", 2}, {"friend", 3},  {"user", 4},
                 {"Group", 0}, {"", 0},      {"friends", 0}, {"enterprise", 0}};
    for (const auto& c : cases) {
        log_.clear();
        EXPECT_EQ(SyncVersionMgr::getModuleType(c.name), c.type) << c.name;
        EXPECT_EQ(logged(" unkown!!"), c.type == 0) << c.name;
    }
}

TEST_F(SyncVersionMgrTest, SaveSyncInfoKeepsAllThreeSetsOrNone) {
    EXPECT_TRUE(mgr_.saveSyncInfo(2, 3, 9, {}, {}, {}));
    EXPECT_TRUE(column("select id from sync_version_info").empty());

    exec(
        "create trigger refuse_deletes before insert on sync_version_info when new.sync_type = 2 "
        "begin select raise(abort, 'refused'); end");
    EXPECT_FALSE(mgr_.saveSyncInfo(2, 3, 9, {1, 2}, {3}, {4}));
    EXPECT_TRUE(logged("insertSyncType deletes failed."));
    EXPECT_TRUE(logged("saveSyncInfo failed."));
    EXPECT_TRUE(column("select id from sync_version_info").empty());

    exec("drop trigger refuse_deletes");
    EXPECT_TRUE(mgr_.saveSyncInfo(2, 3, 9, {1, 2}, {3}, {4}));
    EXPECT_EQ(column("select id || ':' || sync_type from sync_version_info order by id"),
              (std::vector<std::string>{"1:1", "2:1", "3:2", "4:3"}));

    log_.clear();
    EXPECT_FALSE(mgr_.saveSyncInfo(5, 3, 9, {1}, {}, {}));
    EXPECT_TRUE(logged("unknow module.  moduleType=5,"));
}

// The record of an id with the highest local version decides its set.
TEST_F(SyncVersionMgrTest, PendingRecordsFoldInVersionOrder) {
    const struct {
        const char* name;
        int firstType;   // at local version 3
        int secondType;  // at local version 5
        std::set<std::uint32_t> fulls, updates, deletes;
    } cases[] = {
        {"full then delete", 1, 2, {}, {}, {7}},
        {"delete then full", 2, 1, {7}, {}, {}},
        {"full then update", 1, 3, {}, {7}, {}},
        {"update then delete", 3, 2, {}, {}, {7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from sync_version_info");
        const auto save = [&](int localVersion, int syncType) {
            const std::set<std::uint32_t> ids{7};
            const std::set<std::uint32_t> none;
            ASSERT_TRUE(mgr_.saveSyncInfo(2, localVersion, 9, syncType == 1 ? ids : none,
                                          syncType == 2 ? ids : none, syncType == 3 ? ids : none));
        };
        save(5, c.secondType);  // stored out of order: the fold goes by version
        save(3, c.firstType);
        const SyncInfoSets sets = mgr_.getSyncInfo(2);
        EXPECT_EQ(sets.fulls, c.fulls);
        EXPECT_EQ(sets.updates, c.updates);
        EXPECT_EQ(sets.deletes, c.deletes);
        EXPECT_TRUE(mgr_.getSyncInfo(3).fulls.empty());
    }
}

// A module type outside the contact modules fails at once.
TEST_F(SyncVersionMgrTest, StartingAModuleWithoutItsManagerFailsIt) {
    for (const unsigned module : {7u}) {
        SCOPED_TRACE(module);
        mgr_.reinitModuleSyncStatus();
        log_.clear();
        mgr_.startSyncLatestVersion(module);
        EXPECT_TRUE(logged(" moduleType=" + std::to_string(module) + ", sync failed."));
        if (module <= 4) {
            EXPECT_EQ(mgr_.joinModuleSyncCompleted(module), 1);
        } else {
            EXPECT_TRUE(logged("moduleType=7 value is unknown!!"));
        }
    }
}

TEST_F(SyncVersionMgrTest, ModuleVersionsAreTheStoredOnes) {
    EXPECT_EQ(mgr_.getModuleVersion(2), -1);
    EXPECT_FALSE(mgr_.addModuleVersion(2));
    EXPECT_TRUE(mgr_.saveModuleVersion(2, 40));
    EXPECT_TRUE(mgr_.addModuleVersion(2));
    EXPECT_EQ(mgr_.getModuleVersion(2), 41);
    EXPECT_EQ(mgr_.getModuleVersion(1), -1);
}

}  // namespace
