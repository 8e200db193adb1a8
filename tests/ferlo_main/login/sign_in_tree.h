#pragma once

#include "login_services.h"
#include "login_tree.h"

// The login tree with the bridge (svcbridge.dll) added and the loopback service of this process
// named in data/web_srv.ini. One sign-in per test process: the SDK takes its settings once.
class SignInTree : public LoginTree {
protected:
    static constexpr const char* kPassword = login_services::kPassword;

    void SetUp() override;
    void TearDown() override;

    login_services services;
    loopback::RpcService& rpc = services.rpc;
    loopback::LongConnectionService& lc = services.lc;
};
