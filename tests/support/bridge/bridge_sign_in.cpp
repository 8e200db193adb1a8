#include "bridge_sign_in.h"

#include <gtest/gtest.h>
#include <thread>

#include "interface/event_ids.h"
#include "interface/pub/iim_auth.h"
#include "winport/profile.h"

namespace bridge_test {
namespace {

// True when the login answer after the first `earlier` ones arrives in time and is a success.
bool AnsweredAfter(RecordingHost& host, std::size_t earlier) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    for (;;) {
        const auto answers = host.events(qel::kx::events::WM_GLB_IM2UI_IM_REG_RET);
        if (answers.size() > earlier) return answers[earlier].wparam == 1;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
}

}  // namespace

loopback::LongConnectionService& LongConnection(BridgeFixture& bridge) {
    // Never destroyed, like the fixture: it stops at exit once the SDK is down.
    static loopback::LongConnectionService* const service = [&bridge] {
        auto* started = new loopback::LongConnectionService(
            std::shared_ptr<loopback::AccountBook>(&bridge.accounts(), [](loopback::AccountBook*) {}));
        // Whatever the SDK asks after its login is answered plainly.
        started->set_default_reply_code(200);
        if (!started->start()) ADD_FAILURE() << started->last_error();
        bridge.at_exit([started] { started->stop(); });
        const std::wstring webSrv = (bridge.tree() / "data/web_srv.ini").wstring();
        winport::write_profile_string(L"client_data_config", L"im_addr", L"127.0.0.1", webSrv);
        winport::write_profile_string(L"client_data_config", L"im_port", std::to_wstring(started->port()),
                                      webSrv);
        return started;
    }();
    return *service;
}

SignedInBridge& SignedIn(const std::function<void(BridgeFixture&)>& before_regist) {
    static SignedInBridge* const signedIn = [&before_regist] {
        BridgeFixture& bridge = BridgeFixture::instance(before_regist);
        loopback::LongConnectionService& lc = LongConnection(bridge);
        loopback::SignInAccount account;
        account.account = "u";
        account.password = "secret";
        account.salt = "salt-of-u";
        account.challenge = "challenge-of-u";
        account.session = {kUserId, kToken, kPrivateKey};
        bridge.desk().add(account);
        bridge.accounts().add(account.session);

        auto* made = new SignedInBridge{bridge, lc};
        auto* auth = bridge.facade<qel::pub::IImAuth>(qel::pub::IImAuth::interface_name);
        if (!auth) {
            ADD_FAILURE() << "the bridge has no IImAuth";
            return made;
        }
        // Earlier tests of the process may have had logins answered already.
        const std::size_t earlier = bridge.host().events(qel::kx::events::WM_GLB_IM2UI_IM_REG_RET).size();
        made->loginId = auth->LoginWithAccountPwd(kAccount, kPassword, 1);
        made->signedIn = made->loginId != 0 && AnsweredAfter(bridge.host(), earlier);
        if (!made->signedIn) ADD_FAILURE() << "the fixture's login did not succeed";
        // The SDK syncs the session list after the login; its events (the list, then the pinned
        // sessions) belong to the sign-in, not to the first call a test makes.
        if (made->signedIn && !bridge.host().wait_for_event(qel::kx::events::EVT_FIX_STICK_RESULT))
            ADD_FAILURE() << "the fixture's session list did not arrive";
        return made;
    }();
    return *signedIn;
}

}  // namespace bridge_test
