#pragma once

#include <memory>
#include <peers/loopback/account_services.h>
#include <peers/loopback/lc_service.h>
#include <peers/loopback/rpc_service.h>
#include <peers/loopback/service_store.h>

#include "login_tree.h"

// The login tree with the bridge (svcbridge.dll) added and the loopback service of this process
// named in data/web_srv.ini: its RPC side and its long connection, which know the account
// kAccount / kPassword. One sign-in per test process: the SDK takes its settings once.
class SignInTree : public LoginTree {
protected:
    static constexpr const char* kAccount = "u1";
    static constexpr const char* kPassword = "secret-of-u1";
    static constexpr std::uint32_t kUserId = 10087;

    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<loopback::AccountBook> accounts = std::make_shared<loopback::AccountBook>();
    std::shared_ptr<loopback::ServiceStore> store = std::make_shared<loopback::ServiceStore>();
    std::shared_ptr<loopback::SignInDesk> desk = std::make_shared<loopback::SignInDesk>();
    loopback::RpcService rpc{accounts};
    loopback::LongConnectionService lc{accounts};
};
