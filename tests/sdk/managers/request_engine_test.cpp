#include <gtest/gtest.h>

#include "parlo_base/account_mgr.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_net/no_login_methods.h"
#include "sdk_managers_fixtures.h"

using namespace sdk_managers_test;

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
