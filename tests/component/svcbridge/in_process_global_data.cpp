#include "in_process_global_data.h"

#include <cwchar>

#include "interface/module_ids.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/im_msg_cache.h"
#include "svcbridge/login_requests.h"

namespace svcbridge_test {

void InProcessGlobalDataTest::SetUp() {
    StatebankTest::SetUp();
    if (HasFatalFailure()) return;
    host_.set_finder([this](void** out, const std::wstring& module, const std::wstring& name) {
        if (module == qel::kx::module_ids::statebank) return bank_->query_interface(out, name.c_str());
        if (module != qel::kx::module_ids::data) return false;
        for (auto [db, handle] : {std::pair{&entDb, L"ient_db"}, {&bizDb, L"ibiz_db"}, {&cefDb, L"icef_db"}})
            if (name == handle) {
                *out = static_cast<isqlite3_db*>(db);
                return true;
            }
        return false;
    });
    log_.emplace();
    ASSERT_TRUE(table.init(&host_));
    *table.root.out() = &pemo;
    users = table.user_mgr.get();
    presences = table.user_status_mgr.get();
    settings = table.cfg_mgr.get();
    ASSERT_TRUE(table.cfg_mgr.load_user_settings(L"1001"));
    recorded = new EventRecorder(&host_);
    auto& state = qel::pub::bridgeState();
    state.globalData = &table;
    qel::pub::LoginRequests& login = qel::pub::loginRequests();
    login = {};
    for (auto [slot, name] : {std::pair{&login.ownInfo, "GetUserInfo"},
                              {&login.configsBeforeLogin, "GetConfigsNoLogin"},
                              {&login.configs, "GetConfigs"},
                              {&login.userGroups, "GetUserGroups"},
                              {&login.friends, "GetFriends"},
                              {&login.canCreateEnter, "CanCreateEnter"}})
        *slot = [this, name = std::string(name)] { requests.push_back(name); };
    login.authenticate = [this](int32_t presence) { authentications.push_back(presence); };
}

void InProcessGlobalDataTest::TearDown() {
    auto& state = qel::pub::bridgeState();
    delete recorded;
    recorded = nullptr;
    state.globalData = nullptr;
    state.bIsLogout = false;
    state.bIsAuthenticating = false;
    state.bIsLoginConfig = false;
    state.loginAccount.clear();
    state.loginPassword.clear();
    qel::pub::loginRequests() = qel::pub::FacadeLoginRequests();
    qel::pub::imMsgCache()->ResetCache();
    log_.reset();
    StatebankTest::TearDown();
}

}  // namespace svcbridge_test
