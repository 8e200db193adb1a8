// The contact modules' version sync after a login against the loopback's user and friend
// services: which course each module takes (reload, changes since the stored version, leftover
// records), the statuses it leaves and what reaches the service and the contacts database.
#include "parlo_clients/contact_version_sync.h"

#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "contacts_test_support.h"
#include "null_handlers.h"
#include "parlo_managers/friend_mgr.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_net/engine_timings.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_services/service_center_mgr.h"
#include "peers/loopback/friend_sync_store.h"
#include "recording_requests.h"

namespace clients_test {
namespace {

using namespace std::chrono_literals;
using parlo::manager::serviceCenterMgr;
using parlo::manager::SyncVersionMgr;
using parlo::manager::syncVersionMgr;
using Statuses = std::array<int, 4>;

constexpr const char* syncModuleFunction = "parlo::service::user::GetSyncLatestVersions::syncModule";

loopback::friend_rpc::FriendInfo wireFriend(std::int32_t number) {
    loopback::friend_rpc::FriendInfo info;
    info.__set_friendNumber(number);
    info.__set_nickName("friend " + std::to_string(number));
    info.__set_fgroupId(3);
    return info;
}

loopback::user_rpc::VersionRecord records(std::set<std::int32_t> fulls, std::set<std::int32_t> deletes,
                                          std::set<std::int32_t> updates) {
    loopback::user_rpc::VersionRecord record;
    record.__set_fulls(std::move(fulls));
    record.__set_deletes(std::move(deletes));
    record.__set_updates(std::move(updates));
    return record;
}

std::vector<std::string> localFriendIds() {
    return column("select user_id from friend_info order by user_id");
}

Statuses statuses() {
    Statuses now{};
    for (unsigned module = 1; module <= 4; ++module)
        now[module - 1] = syncVersionMgr.getModuleSyncStatus(module);
    return now;
}

class ContactVersionSyncTest : public ContactsTest {
protected:
    void SetUp() override {
        ContactsTest::SetUp();
        // A module left pending would hold a request this long: far longer than any wait here.
        auto timings = parlo::manager::engineTimings();
        timings.moduleSyncWait = 60s;
        parlo::manager::setEngineTimings(timings);
    }

    // What a successful login does: every module pending, then the version check without a
    // callback.
    static std::uint32_t login() {
        syncVersionMgr.reinitModuleSyncStatus();
        return serviceCenterMgr.doServiceNoCB<parlo::service::user::GetSyncLatestVersions>();
    }

    static bool settlesAt(const Statuses& expected) {
        return eventually([&] { return statuses() == expected; });
    }

    // Friends 5 and 8 stored locally with friend version `version`.
    static void storedFriends(int version) {
        ASSERT_TRUE(parlo::manager::friendMgr.saveFriends({wireFriend(5), wireFriend(8)}, true));
        ASSERT_TRUE(syncVersionMgr.saveModuleVersion(SyncVersionMgr::friends, version));
    }
};

TEST_F(ContactVersionSyncTest, AFirstLoginReloadsModulesOneToThreeAndStoresTheUserVersion) {
    sdk_fakes::RecordingRequests recorder;
    loopback::store_module_versions(store(), {{1, 5}, {2, 7}, {3, 9}, {4, 11}});
    loopback::store_friend(store(), wireFriend(7));
    ASSERT_NE(login(), 0u);

    // The friend reload waits for nothing: its module is at 2 before it starts.
    ASSERT_TRUE(eventually([] { return localFriendIds() == std::vector<std::string>{"7"}; }, 10s));
    EXPECT_TRUE(settlesAt({2, 2, 2, 2}));
    EXPECT_EQ(recorder.requests(),
              (std::vector<sdk_fakes::RecordedRequest>{{"parlo::service::enter::GetUserEnters", {1}},
                                                       {"parlo::service::group::GetUserGroups", {1}}}));
    EXPECT_EQ(store().calls_of("getFriends").size(), 1u);
    EXPECT_TRUE(eventually([] { return syncVersionMgr.getModuleVersion(SyncVersionMgr::friends) == 9; }));
    EXPECT_EQ(syncVersionMgr.getModuleVersion(SyncVersionMgr::user), 11);
    EXPECT_TRUE(store().calls_of("getVersionRecords").empty());
    for (const char* reloaded : {"pull module 1", "pull module 2", "pull module 3"})
        EXPECT_EQ(linesWith(reloaded).size(), 1u) << reloaded;
}

TEST_F(ContactVersionSyncTest, AnOlderFriendVersionFetchesTheChangesStoresTheVersionAndAppliesThem) {
    storedFriends(6);
    loopback::store_module_versions(store(), {{3, 9}, {4, 11}});
    loopback::store_version_records(store(), 3, 6, records({7}, {5}, {8}));
    for (const int n : {7, 8}) loopback::store_friend(store(), wireFriend(n));
    ASSERT_NE(login(), 0u);

    // Modules 1 and 2 have handlers but the reply leaves them out: failed, not pending.
    ASSERT_TRUE(settlesAt({1, 1, 2, 2}));
    ASSERT_EQ(store().calls_of("getVersionRecords").size(), 1u);
    EXPECT_EQ(store().calls_of("getVersionRecords").front().arguments, "moduleType=3,currentVersion=6");
    EXPECT_EQ(syncVersionMgr.getModuleVersion(SyncVersionMgr::friends), 9);
    for (const char* kept : {"fulls=[7, ]", "deletes=[5, ]", "updates=[8, ]"})
        EXPECT_EQ(linesWith(kept, "parlo::service::user::GetVersionRecords::onCompleted").size(), 1u) << kept;
    EXPECT_TRUE(eventually([] { return store().calls_of("getUserFriends").size() == 2; }));
    EXPECT_TRUE(eventually([] { return localFriendIds() == std::vector<std::string>{"7", "8"}; }));
    std::vector<std::string> asked;
    for (const auto& call : store().calls_of("getUserFriends")) asked.push_back(call.arguments);
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"friendNumbers=7", "friendNumbers=8"}));
    EXPECT_TRUE(column("select id from sync_version_info").empty());
    for (const int module : {1, 2})
        EXPECT_EQ(linesWith(" moduleType=" + std::to_string(module) + ", not in the reply").size(), 1u);
}

TEST_F(ContactVersionSyncTest, AnEqualVersionAsksNothingAndAppliesTheLeftoverRecords) {
    storedFriends(9);
    ASSERT_TRUE(syncVersionMgr.saveSyncInfo(SyncVersionMgr::friends, 6, 9, {7}, {}, {}));
    loopback::store_module_versions(store(), {{3, 9}, {4, 11}});
    loopback::store_friend(store(), wireFriend(7));
    ASSERT_NE(login(), 0u);

    ASSERT_TRUE(settlesAt({1, 1, 2, 2}));
    EXPECT_TRUE(store().calls_of("getVersionRecords").empty());
    EXPECT_TRUE(store().calls_of("getFriends").empty());
    EXPECT_TRUE(eventually([] { return store().calls_of("getUserFriends").size() == 1; }));
    EXPECT_EQ(store().calls_of("getUserFriends").front().arguments, "friendNumbers=7");
    EXPECT_TRUE(eventually([] { return localFriendIds() == std::vector<std::string>{"5", "7", "8"}; }));
    EXPECT_TRUE(column("select id from sync_version_info").empty());
}

TEST_F(ContactVersionSyncTest, ANewerStoredFriendVersionIsReplacedByTheServicesListAndVersion) {
    storedFriends(12);
    loopback::store_module_versions(store(), {{3, 9}, {4, 11}});
    loopback::store_friend(store(), wireFriend(7));
    ASSERT_NE(login(), 0u);

    ASSERT_TRUE(eventually([] { return localFriendIds() == std::vector<std::string>{"7"}; }));
    EXPECT_EQ(store().calls_of("getFriends").size(), 1u);
    EXPECT_TRUE(eventually([] { return syncVersionMgr.getModuleVersion(SyncVersionMgr::friends) == 9; }));
    EXPECT_EQ(statuses()[SyncVersionMgr::friends - 1], 2);
    EXPECT_EQ(linesWith("currentVersion > latestVersion ", syncModuleFunction).size(), 1u);
}

struct FailureCase {
    const char* name;
    std::function<void()> prepare;
    bool friendHandler;
    std::map<std::int8_t, std::int32_t> versions;
    Statuses settled;
    const char* logged;  // a line the sync writes; null for none to look for
};

TEST_F(ContactVersionSyncTest, FailuresLeaveNoModulePending) {
    const std::vector<FailureCase> cases = {
        {"the version check refused",
         [] {
             store().refuse("getSyncLatestVersions", {500, "down"});
         },
         true,
         {{3, 9}},
         {1, 1, 1, 1},
         nullptr},
        {"the connection lost",
         [] { service().set_fault(loopback::RpcFault::close_after_length()); },
         true,
         {{3, 9}},
         {1, 1, 1, 1},
         nullptr},
        {"no user handler: the version check is refused",
         [] {
             parlo::manager::handlerMgr.setHandler(std::make_shared<sdk_fakes::NullNotifyHandler>(), nullptr,
                                                   nullptr, nullptr, nullptr);
         },
         true,
         {{3, 9}},
         {1, 1, 1, 1},
         nullptr},
        {"the records refused",
         [] {
             store().refuse("getVersionRecords", {500, "down"});
         },
         true,
         {{3, 9}, {4, 11}},
         {1, 1, 1, 2},
         nullptr},
        {"one record cannot be kept",
         [] {
             exec(
                 "create temp trigger refuse_record before insert on sync_version_info when new.id = 8 "
                 "begin select raise(abort, 'refused'); end");
         },
         true,
         {{3, 9}, {4, 11}},
         {1, 1, 1, 2},
         "syncLatestVersion failed."},
        {"no friend handler", [] {}, false, {{3, 9}, {4, 11}}, {1, 1, 0, 2}, "current module is disabled!!"},
        {"the group module left out",
         [] {},
         true,
         {{1, 5}, {3, 6}, {4, 11}},
         {2, 1, 2, 2},
         " moduleType=2, not in the reply"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store().clear();
        capture.clear();
        setHandlers(c.friendHandler);
        exec("delete from user_version");
        exec("delete from sync_version_info");
        storedFriends(6);
        loopback::store_module_versions(store(), c.versions);
        loopback::store_version_records(store(), 3, 6, records({7, 8}, {}, {}));
        c.prepare();

        syncVersionMgr.reinitModuleSyncStatus();
        std::thread waiter([] { syncVersionMgr.joinModuleSyncCompleted(SyncVersionMgr::user); });
        ASSERT_NE(login(), 0u);
        EXPECT_TRUE(settlesAt(c.settled)) << ::testing::PrintToString(statuses());
        // A module the sync settled no longer holds its waiters.
        waiter.join();
        if (c.logged) {
            EXPECT_TRUE(eventually([&] { return !linesWith(c.logged).empty(); }));
        }
        EXPECT_TRUE(column("select id from sync_version_info").empty());
        EXPECT_EQ(localFriendIds(), (std::vector<std::string>{"5", "8"}));
        exec("drop trigger if exists refuse_record");
        service().set_fault(loopback::RpcFault::none());
    }
}

TEST_F(ContactVersionSyncTest, AReplyWithoutVersionsFailsEveryEnabledModule) {
    ASSERT_NE(login(), 0u);
    EXPECT_TRUE(settlesAt({1, 1, 1, 1}));
    EXPECT_TRUE(store().calls_of("getFriends").empty());
}

}  // namespace
}  // namespace clients_test
