/*
 * Follows an enterprise sync from pending version records to the final module status. Tests store
 * pending records, call startSyncLatestVersion and look at the requests it recorded, then feed
 * answers to the completions by hand to see rows, application calls and status change. Change
 * records are also applied directly through syncVersionRecord, to check that they are stored whole
 * or not at all and that the application hears of them only on success. The last test runs a sync
 * against a notice pass on another thread to pin the order of commit and status change.
 */
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

#include "enterprise_test_support.h"
#include "hang_guard.h"
#include "parlo_clients/enterprise_sync.h"
#include "parlo_clients/sync_enter_version_records.h"
#include "parlo_managers/biz_message_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "recording_requests.h"

namespace enterprise_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using parlo::manager::syncVersionMgr;
using parlo::service::enter::SyncEnterVersionRecords;
using sdk_fakes::RecordedRequest;

constexpr auto enterModule = SyncVersionMgr::enterprise;

// The result is flagged as present for every code, so an error answer carries an empty record by
// default.
rpc::EnterVersionRecordsResult answer(std::int32_t code, rpc::EnterVersionRecord record = {}) {
    rpc::EnterVersionRecordsResult result;
    result.resultcode = code;
    result.__set_result(std::move(record));
    return result;
}

rpc::EnterVersionRecord versionOnly(std::int32_t version) {
    rpc::EnterVersionRecord record;
    record.__set_version(version);
    return record;
}

// The department belongs to enterprise 5, the default of department(), so these records fit that
// enterprise only. The member list is flagged even when empty.
rpc::DeptVersionRecord deptRecord(const std::string& deptId, std::vector<rpc::DeptMemberInfo> members = {}) {
    rpc::DeptVersionRecord record;
    record.__set_deptId(deptId);
    record.__set_deptInfo(department(deptId, "0"));
    record.__set_deptMembers(std::move(members));
    return record;
}

class EnterpriseVersionSyncTest : public EnterpriseTest {
protected:
    void SetUp() override {
        EnterpriseTest::SetUp();
        // Some tests call a completion without starting a sync, and a pending module lets them
        // tell a settled status from one left alone.
        setStatus(enterModule, SyncVersionMgr::pending);
    }

    static int status() { return syncVersionMgr.getModuleSyncStatus(enterModule); }

    // The completion of the change request for `enterId`, as the engine would run it.
    static void complete(std::uint32_t enterId, rpc::EnterVersionRecordsResult result) {
        // The recorder runs nothing, so the completion is called on a request built here with the
        // same id.
        SyncEnterVersionRecords request(enterId);
        request.onCompleted(result);
    }

    // Records the managers' background requests without running them, which leaves it to the test
    // when and in what order answers arrive.
    sdk_fakes::RecordingRequests requests;
};

TEST_F(EnterpriseVersionSyncTest, NothingPendingSucceedsAtOnce) {
    syncVersionMgr.startSyncLatestVersion(enterModule);
    EXPECT_EQ(status(), SyncVersionMgr::succeeded);
    EXPECT_THAT(requests.requests(), IsEmpty());
    EXPECT_THAT(calls(), IsEmpty());
}

TEST_F(EnterpriseVersionSyncTest, UnstoredEnterprisesAreFetchedAndTheirRecordsDropped) {
    // Neither 8 nor 9 has a row, so there is nothing to apply changes to, and the sync asks for
    // their information instead of their change records.
    pending({}, {}, {8, 9});
    EXPECT_TRUE(enterpriseMgr.startSyncLatestVersion());
    EXPECT_THAT(requests.requests(),
                ElementsAre(RecordedRequest{"parlo::service::enter::GetEnterInfo", {8, 1}},
                            RecordedRequest{"parlo::service::enter::GetEnterInfo", {9, 1}}));
    // The records go as soon as the fetches are requested, without waiting for an answer, so the
    // module can already count as succeeded.
    EXPECT_THAT(pendingIds(), IsEmpty());
    EXPECT_EQ(status(), SyncVersionMgr::succeeded);
}

// Deletions that went through stay, and the application hears of those only: the enterprises
// whose removal failed are still stored.
TEST_F(EnterpriseVersionSyncTest, FailedDeletionKeepsEarlierOnesAndNotifiesOnlyThem) {
    for (std::int32_t id : {1, 2, 3, 7}) storeEnterprise(id);
    pending({7}, {1, 2, 3}, {});
    // The set is walked in ascending order: 1 is removed, 2 is refused, and 3 and the full pull of
    // 7 are left undone. Their pending records stay, so a later sync can take them up again.
    failOn("enter_info", "DELETE", "OLD.enter_id = 2");

    EXPECT_FALSE(enterpriseMgr.startSyncLatestVersion());
    EXPECT_THAT(rows("enter_info", "enter_id", "enter_id"), ElementsAre("2", "3", "7"));
    EXPECT_THAT(pendingIds(), ElementsAre("2", "3", "7"));
    EXPECT_THAT(calls(), ElementsAre("OnEnterRemove [1]"));
    EXPECT_THAT(requests.requests(), IsEmpty());
}

TEST_F(EnterpriseVersionSyncTest, FullPullsAndDeletionsAreNotifiedOnceDone) {
    storeEnterprise(4);
    // Enterprise 4 is stored and due for removal, while 5 and 6 have no row and get placeholders.
    // Their download time of 0 is what marks the organisation as still to be downloaded.
    pending({5, 6}, {4}, {});
    ASSERT_TRUE(enterpriseMgr.startSyncLatestVersion());
    EXPECT_THAT(calls(), ElementsAre("OnEnterFullUpdate [5,6]", "OnEnterRemove [4]"));
    EXPECT_THAT(rows("enter_info", "enter_id || ':' || download_time", "enter_id"),
                ElementsAre("5:0", "6:0"));
    EXPECT_EQ(status(), SyncVersionMgr::succeeded);
}

// Several change requests settle the module together: one failure leaves it failed, whatever
// order the completions come in.
TEST_F(EnterpriseVersionSyncTest, ChangeRequestsSettleTheStatusTogether) {
    storeEnterprise(5);
    storeEnterprise(6);
    // Both enterprises are stored with a download time, so the sync asks for their changes. Unlike
    // the information fetches, these requests keep the module pending until they are answered.
    pending({}, {}, {5, 6});
    ASSERT_TRUE(enterpriseMgr.startSyncLatestVersion());
    EXPECT_THAT(requests.requests(),
                ElementsAre(RecordedRequest{"parlo::service::enter::SyncEnterVersionRecords", {5}},
                            RecordedRequest{"parlo::service::enter::SyncEnterVersionRecords", {6}}));
    EXPECT_EQ(status(), SyncVersionMgr::pending);

    // The failure of 5 is remembered but not shown while 6 is outstanding. When 6 succeeds, the
    // module still ends as failed; the record of 5 stays, and that of 6 goes once version 9 is
    // stored.
    complete(5, answer(500));
    EXPECT_EQ(status(), SyncVersionMgr::pending);
    complete(6, answer(200, versionOnly(9)));
    EXPECT_EQ(status(), SyncVersionMgr::failed);
    EXPECT_THAT(pendingIds(), ElementsAre("5"));
    EXPECT_EQ(enterpriseMgr.getEnterVersion(6), 9);
}

TEST_F(EnterpriseVersionSyncTest, CompletionCodesMarkOrDeleteTheEnterprise) {
    struct Case {
        std::int32_t code;
        std::vector<std::string> rowsAfter;
        int status;
    };
    // Code 5001 resets the download time from 1000 to 0, and 5003 removes the enterprise; both
    // count as handled, so the module succeeds. With 60002 the row stays as it was and the module
    // fails.
    const Case cases[] = {{5001, {"5:0"}, SyncVersionMgr::succeeded},
                          {5003, {}, SyncVersionMgr::succeeded},
                          {60002, {"5:1000"}, SyncVersionMgr::failed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        exec("DELETE FROM enter_info");
        storeEnterprise(5);
        complete(5, answer(c.code));
        EXPECT_EQ(rows("enter_info", "enter_id || ':' || download_time", "enter_id"), c.rowsAfter);
        EXPECT_EQ(status(), c.status);
    }
}

// The information request stores what it got and tells the application only when asked; a
// failed answer changes nothing, and neither sets the module's status.
TEST_F(EnterpriseVersionSyncTest, InformationCompletionStoresAndNotifiesWhenAsked) {
    struct Case {
        std::int32_t code;
        bool notify;
        std::vector<std::string> stored;
        std::vector<std::string> told;
    };
    const Case cases[] = {{200, true, {"8:eight"}, {"OnEnterInfoUpdate [8]"}},
                          {200, false, {"8:eight"}, {}},
                          {500, true, {}, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.notify);
        exec("DELETE FROM enter_info");
        // Calls pile up over the cases, so an earlier notification would otherwise be counted
        // again.
        calls_->clear();
        rpc::EnterInfoResult result;
        result.resultcode = c.code;
        // The information is present even in the failed answer, so the empty table in the last
        // case shows that the code decides, not the content.
        result.__set_result(enterInfo(8, "eight"));
        parlo::service::enter::GetEnterInfo request(8, c.notify);
        request.onCompleted(result);
        EXPECT_EQ(rows("enter_info", "enter_id || ':' || enter_name", "enter_id"), c.stored);
        EXPECT_EQ(calls(), c.told);
        EXPECT_EQ(status(), SyncVersionMgr::pending);
    }
}

TEST_F(EnterpriseVersionSyncTest, RecordFailingInItsLastDepartmentLeavesNothingAndTellsNothing) {
    storeEnterprise(5);
    ASSERT_TRUE(enterpriseMgr.saveEnterUserInfo(card(5, 3), true));
    rpc::EnterVersionRecord record = versionOnly(9);
    record.__set_deleteUsers({3});
    rpc::EnterInfo info = enterInfo(5, "renamed");
    record.__set_enterInfo(info);
    // Department A has no members and passes; the trigger first fires on the member of B, the last
    // step. By then the user's removal, the new name and department A may already be written, and
    // all of it has to be undone.
    record.__set_deptRecords({deptRecord("A"), deptRecord("B", {membership(5, "B", 4)})});
    failOn("dept_member_info", "INSERT");

    EXPECT_FALSE(enterpriseMgr.syncVersionRecord(5, record));
    EXPECT_THAT(rows("enter_info", "enter_name || ':' || version", "enter_id"), ElementsAre("enter 5:3"));
    EXPECT_THAT(rows("enter_user_info", "user_id", "user_id"), ElementsAre("3"));
    EXPECT_THAT(rows("department_info", "dept_id", "dept_id"), IsEmpty());
    EXPECT_THAT(calls(), IsEmpty());
}

TEST_F(EnterpriseVersionSyncTest, AppliedRecordTellsTheDepartmentsAfterItsCommit) {
    storeEnterprise(5);
    rpc::EnterVersionRecord record = versionOnly(9);
    record.__set_deptRecords({deptRecord("A", {membership(5, "A", 4)}), deptRecord("B")});
    // Department C was never stored; deleting it does not fail the record, and no call mentions
    // it.
    record.__set_deleteDepts({"C"});
    ASSERT_TRUE(enterpriseMgr.syncVersionRecord(5, record));
    EXPECT_THAT(calls(), ElementsAre("OnEnterDeptUpdate 5 [A]", "OnEnterDeptUpdate 5 [B]"));
    EXPECT_THAT(rows("dept_member_info", "dept_id || ':' || user_id", "dept_id"), ElementsAre("A:4"));
    EXPECT_EQ(enterpriseMgr.getEnterVersion(5), 9);
}

TEST_F(EnterpriseVersionSyncTest, UndownloadedEnterpriseTakesOnlyDeparturesAndItsInformation) {
    // Download time 0 means the organisation was never fetched, so there is no base for the
    // department and card changes.
    storeEnterprise(5, 0, 3);
    ASSERT_TRUE(enterpriseMgr.saveEnterUserInfo(card(5, 3), true));
    pending({}, {}, {5});
    rpc::EnterVersionRecord record = versionOnly(9);
    record.__set_deleteUsers({3});
    record.__set_enterInfo(enterInfo(5, "renamed"));
    record.__set_enterUsers({card(5, 4)});
    record.__set_deptRecords({deptRecord("A")});

    ASSERT_TRUE(enterpriseMgr.syncVersionRecord(5, record));
    // The name is taken, but the version stays at 3 and not 9, because the other changes of the
    // record were skipped. The pending record is dropped all the same.
    EXPECT_THAT(rows("enter_info", "enter_name || ':' || version", "enter_id"), ElementsAre("renamed:3"));
    EXPECT_THAT(rows("enter_user_info", "user_id", "user_id"), IsEmpty());
    EXPECT_THAT(rows("department_info", "dept_id", "dept_id"), IsEmpty());
    EXPECT_THAT(pendingIds(), IsEmpty());
    EXPECT_THAT(calls(), IsEmpty());
}

// The user left the enterprise: it is removed, and nothing of the record brings it back.
TEST_F(EnterpriseVersionSyncTest, SelfLeaveRemovesTheEnterpriseForGood) {
    storeEnterprise(5);
    rpc::EnterVersionRecord record = versionOnly(9);
    // The user's own id among the departures decides the outcome, even after another member. The
    // information and department A in the same record must then be ignored, or they would create
    // rows for an enterprise just removed.
    record.__set_deleteUsers({3, static_cast<std::int32_t>(kOwnId)});
    record.__set_enterInfo(enterInfo(5, "renamed"));
    record.__set_deptRecords({deptRecord("A")});

    ASSERT_TRUE(enterpriseMgr.syncVersionRecord(5, record));
    EXPECT_THAT(rows("enter_info", "enter_id", "enter_id"), IsEmpty());
    EXPECT_THAT(rows("department_info", "dept_id", "dept_id"), IsEmpty());
    EXPECT_THAT(calls(), ElementsAre("OnEnterRemove [5]"));
}

// Starts the enterprise-info request like the engine, and on the first one lets a waiting
// notice pass go on to the contacts database.
class SignallingRequests final : public parlo::manager::BackgroundRequests {
public:
    explicit SignallingRequests(std::function<void()> onEnterInfo) : onEnterInfo_(std::move(onEnterInfo)) {
        // Registration is global. The destructor sets it to null and does not bring back a handler
        // registered earlier, so the object has to live until the sync is over.
        parlo::manager::setBackgroundRequests(this);
    }
    ~SignallingRequests() override { parlo::manager::setBackgroundRequests(nullptr); }
    std::uint32_t getSyncMsg(std::uint32_t, std::uint32_t, parlo::types::SessionType, std::uint64_t,
                             std::uint64_t, std::uint8_t, bool, bool) override {
        return 0;
    }
    std::uint32_t getSyncLatestVersions() override { return 0; }
    void setUserEntersNeedServerPull(bool) override {}
    std::uint32_t getUserFriends(const std::set<std::uint32_t>&, bool) override { return 0; }
    std::uint32_t getGroupInfo(std::uint32_t, bool) override { return 0; }
    std::uint32_t getGroupsMembers(const std::vector<std::uint32_t>&) override { return 0; }
    std::uint32_t syncGroupVersionRecords(std::uint32_t) override { return 0; }
    std::uint32_t syncEnterVersionRecords(std::uint32_t) override { return 0; }
    std::uint32_t getEnterInfo(std::uint32_t, bool) override {
        // Runs on the sync's thread while its transaction is open, which is how the test learns
        // that the connection is taken.
        onEnterInfo_();
        return 1;
    }
    std::uint32_t getUserEnters(bool) override { return 0; }
    std::uint32_t getUserGroups(bool) override { return 0; }
    std::uint32_t getEnterUserInfos(std::uint32_t, const std::vector<std::uint32_t>&, bool) override {
        return 0;
    }
    std::uint32_t getPublicInfos(const std::vector<std::uint32_t>&, bool) override { return 0; }
    std::uint32_t getDeptMemberInfo(std::uint32_t, const std::string&, std::uint32_t, bool) override {
        return 0;
    }

private:
    std::function<void()> onEnterInfo_;
};

// A notice pass holds the notice lock and waits for the contacts database while the sync's
// transaction is open: the sync must set its status (which takes the notice lock) only after
// its commit, or the two wait for each other.
TEST_F(EnterpriseVersionSyncTest, StatusIsSetAfterTheCommitSoANoticePassCanFinish) {
    // Enterprise 8 has no row, so the sync calls getEnterInfo, which raises syncInTransaction. A
    // stored enterprise would lead to a different request, and the notice pass would wait for a
    // signal that never comes.
    pending({}, {}, {8});
    std::mutex mutex;
    std::condition_variable changed;
    bool passHoldsNoticeLock = false;
    bool syncInTransaction = false;
    SignallingRequests signalling([&] {
        std::lock_guard lock(mutex);
        syncInTransaction = true;
        changed.notify_all();
    });
    // While a module is not synchronised, a notice is held without its save, and the hook below
    // would not run.
    setStatus(enterModule, SyncVersionMgr::succeeded);
    probe().runInSave([&] {
        {
            // The inner scope gives up the test's mutex before the database is touched, so that
            // only the notice lock is held during the wait for the connection.
            std::unique_lock lock(mutex);
            passHoldsNoticeLock = true;
            changed.notify_all();
            changed.wait(lock, [&] { return syncInTransaction; });
        }
        // Blocks until the sync's transaction ends. A sync that set its status before committing
        // would now wait for the notice lock held by this thread, and neither could go on.
        parlo::database::AutoTransaction write(&db());
        exec("UPDATE enter_info SET version = 1");
    });
    std::thread pass([] {
        parlo::manager::ReceivedMessages batch{change_event_test::bizMessage(
            "m1", change_event_test::noticeContent("enter", "sync_probe", R"({"enterId":5})"))};
        parlo::manager::bizMessageMgr.onNewMessages(batch);
    });
    {
        std::unique_lock lock(mutex);
        // The sync must not start before the pass has the notice lock; otherwise it could finish
        // first and the two would never meet.
        changed.wait(lock, [&] { return passHoldsNoticeLock; });
    }
    auto sync = std::async(std::launch::async, [] { return enterpriseMgr.startSyncLatestVersion(); });
    if (sync.wait_for(hang_guard::limit(std::chrono::seconds(30))) != std::future_status::ready) {
        ADD_FAILURE() << "the sync and the notice pass wait for each other";
        // Two blocked threads cannot be joined, and leaving normally would hang in the future's
        // destructor, so the process ends at once without running destructors.
        std::_Exit(1);
    }
    // The commit has freed the connection, so the pass can finish its write and end.
    pass.join();
    EXPECT_TRUE(sync.get());
    EXPECT_EQ(status(), SyncVersionMgr::succeeded);
}

}  // namespace
}  // namespace enterprise_test
