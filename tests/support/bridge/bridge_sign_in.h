#pragma once

// SIGNING THE BRIDGE FIXTURE IN: at its first use in a process, the loopback service's long
// connection starts and is named by im_addr/im_port of the fixture's web_srv.ini, the account
// kAccount / kPassword is added to the service, and the login window's call
// IImAuth::LoginWithAccountPwd(kAccount, kPassword, 1) runs until the host records
// WM_GLB_IM2UI_IM_REG_RET and the session list that follows. Later calls return the same
// signed-in fixture.

#include <cstdint>
#include <functional>
#include <peers/loopback/lc_service.h>

#include "bridge_fixture.h"

namespace bridge_test {

inline constexpr const wchar_t* kAccount = L"u";
inline constexpr const wchar_t* kPassword = L"secret";
// The session the service grants the account.
inline constexpr std::uint32_t kUserId = 10086;
inline constexpr const char* kToken = "token-of-u-10086-abcdef";
inline constexpr const char* kPrivateKey = "privatekey-u-10086-abc";

struct SignedInBridge {
    BridgeFixture& bridge;
    loopback::LongConnectionService& lc;
    // The login request's id, as LoginWithAccountPwd returned it.
    std::uint32_t loginId = 0;
    // True when the login answered 22230 with wparam 1.
    bool signedIn = false;
};

// The process's fixture, signed in (the test fails when the login does not succeed).
// `before_regist` is the fixture's step before the bridge registers (first call only).
SignedInBridge& SignedIn(const std::function<void(BridgeFixture&)>& before_regist = {});

// The long connection of the loopback service, started and named in web_srv.ini at the first
// call, without signing in.
loopback::LongConnectionService& LongConnection(BridgeFixture& bridge);

}  // namespace bridge_test
