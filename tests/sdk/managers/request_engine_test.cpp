#include <future>
#include <gtest/gtest.h>

#include "null_handlers.h"
#include "parlo_base/account_mgr.h"
#include "parlo_core/log_capture.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_net/handler_mgr.h"
#include "parlo_net/host_service_mgr.h"
#include "parlo_net/no_login_methods.h"
#include "parlo_net/task_pool_mgr.h"
#include "sdk_managers_fixtures.h"

using namespace sdk_managers_test;

TEST(HandlerMgr, EmptySyncHandlersDisableTheirModules) {
    parlo::manager::HandlerMgr handlers;
    auto notify = std::make_shared<NullNotifyHandler>();
    auto user = std::make_shared<NullUserSyncHandler>();
    handlers.setHandler(notify, user, nullptr, nullptr, nullptr);
    EXPECT_EQ(handlers.getNotifyHandler(), notify);
    EXPECT_EQ(handlers.getUserSyncHandler(), user);
    EXPECT_TRUE(handlers.isUserEnabled());
    EXPECT_FALSE(handlers.isGroupEnabled() || handlers.isEnterpriseEnabled() || handlers.isFriendEnabled());
    EXPECT_EQ(handlers.getGroupSyncHandler(), nullptr);

    parlo::log::CapturingAppender capture;
    handlers.setHandler(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(capture.contains("notifyHandler is nullptr!!"));
    EXPECT_EQ(handlers.getNotifyHandler(), notify);
    EXPECT_TRUE(handlers.isUserEnabled());
}

TEST(NoLoginMethods, OnlyExactNamesGoOutBeforeLogin) {
    EXPECT_EQ(parlo::service::noLoginMethods.size(), 17u);
    const struct {
        const char* method;
        bool noLogin;
    } cases[] = {{"loginWithAccountPwd", true},  {"getConfigsNoLogin", true},
                 {"getLatestVersion", true},     {"sendVerificationCodeForDeviceBinding", true},
                 {"LoginWithAccountPwd", false}, {"loginWithAccountPwd ", false},
                 {"getUserInfo", false},         {"", false}};
    parlo::manager::AccountMgr& account = parlo::manager::accountMgr;
    for (const auto& c : cases) {
        EXPECT_EQ(parlo::service::isNoLoginMethod(c.method), c.noLogin) << c.method;
        account.setAuthenticated(false);
        EXPECT_EQ(parlo::service::needsLogin(c.method), !c.noLogin) << c.method;
        account.setAuthenticated(true);
        EXPECT_FALSE(parlo::service::needsLogin(c.method)) << c.method;
    }
    account.setAuthenticated(false);
}

TEST(TaskPoolMgr, RunsTasksAndCallbacksInOrderUntilShutdown) {
    parlo::manager::TaskPoolMgr pool;
    std::vector<int> order;
    std::promise<void> done;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(pool.callbackByIM([&order, i] { order.push_back(i); }));
    ASSERT_TRUE(pool.callbackByIM([&done] { done.set_value(); }));
    std::promise<std::thread::id> worker;
    ASSERT_TRUE(pool.startTask([&worker] { worker.set_value(std::this_thread::get_id()); }));
    done.get_future().wait();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_NE(worker.get_future().get(), std::this_thread::get_id());

    pool.shutdown();
    EXPECT_FALSE(pool.startTask([] {}));
    EXPECT_FALSE(pool.callbackByIM([] {}));
}

TEST(HostServiceMgr, KeepsTheLongConnectionAddressUnchecked) {
    parlo::manager::HostServiceMgr hosts;
    parlo::log::CapturingAppender capture;
    hosts.setLongAvailableHost("", 0);
    EXPECT_EQ(hosts.getLongHost(), "");
    hosts.setLongAvailableHost("im.example", 8443);
    EXPECT_EQ(hosts.getLongHost(), "im.example");
    EXPECT_EQ(hosts.getLongPort(), 8443);
    EXPECT_TRUE(capture.contains(" hostInfo.host=im.example, hostInfo.port=8443,"));
}

TEST(SyncVersionMgr, ReinitSetsEveryModuleBackToPending) {
    using parlo::manager::SyncVersionMgr;
    SyncVersionMgr sync;
    for (auto module :
         {SyncVersionMgr::enterprise, SyncVersionMgr::group, SyncVersionMgr::friends, SyncVersionMgr::user})
        sync.setModuleSyncStatus(module, 2);
    sync.reinitModuleSyncStatus();
    for (auto module :
         {SyncVersionMgr::enterprise, SyncVersionMgr::group, SyncVersionMgr::friends, SyncVersionMgr::user})
        EXPECT_EQ(sync.getModuleSyncStatus(module), 0);
}
