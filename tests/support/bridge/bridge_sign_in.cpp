#include "bridge_sign_in.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "hang_guard.h"
#include "interface/event_ids.h"
#include "interface/pub/iim_auth.h"
#include "winport/profile.h"

namespace bridge_test {
namespace {

// A login and the requests it starts are a dozen round trips through the SDK's threads: on a
// machine whose every core is taken they take seconds, so the bound lies far past that.
constexpr auto kSignInLimit = 60s;

// True when the login answer after the first `earlier` ones arrives in time and is a success.
bool AnsweredAfter(RecordingHost& host, std::size_t earlier) {
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(kSignInLimit);
    for (;;) {
        const auto answers = host.events(qel::kx::events::WM_GLB_IM2UI_IM_REG_RET);
        if (answers.size() > earlier) return answers[earlier].wparam == 1;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
}

// The answers to the requests the login handler starts: its own information, the configuration,
// the groups, the friends (the first login of a process finds the friend cache empty) and the
// right to create an enterprise; each answered by its success or its failure event.
const std::vector<std::vector<int32_t>> kLoginFollowUps = {
    {qel::kx::events::WM_GLB_SVCBRIDGE_GET_MY_INFO_SUCCESS, qel::kx::events::EVT_GET_MY_INFO_FAILED},
    {qel::kx::events::WM_GLB_SVCBRIDGE_GET_CONFIG_BEFORE_LOGIN_SUCCESS},
    {qel::kx::events::EVT_GET_USER_GROUPS_SUCCESS, qel::kx::events::EVT_GET_USER_GROUPS_FAILED},
    {qel::kx::events::EVT_GET_FRIENDS_SUCCESS, qel::kx::events::EVT_GET_FRIENDS_FAILED},
    {qel::kx::events::EVT_CAN_CREATE_ENT_RESULT},
};

std::vector<std::size_t> FollowUpAnswers(RecordingHost& host) {
    std::vector<std::size_t> counts;
    for (const auto& ids : kLoginFollowUps) {
        std::size_t count = 0;
        for (const int32_t id : ids) count += host.events(id).size();
        counts.push_back(count);
    }
    return counts;
}

// True when every follow-up request has been answered since the counts `before` were taken.
bool FollowUpsAnswered(RecordingHost& host, const std::vector<std::size_t>& before) {
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(kSignInLimit);
    for (;;) {
        const auto now = FollowUpAnswers(host);
        bool all = true;
        for (std::size_t i = 0; i < now.size(); ++i) all = all && now[i] > before[i];
        if (all) return true;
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
        const std::vector<std::size_t> answersBefore = FollowUpAnswers(bridge.host());
        made->loginId = auth->LoginWithAccountPwd(kAccount, kPassword, 1);
        made->signedIn = made->loginId != 0 && AnsweredAfter(bridge.host(), earlier);
        if (!made->signedIn) ADD_FAILURE() << "the fixture's login did not succeed";
        // The SDK syncs the session list after the login; its events (the list, then the pinned
        // sessions) belong to the sign-in, not to the first call a test makes.
        if (made->signedIn && !bridge.host().wait_for_event(qel::kx::events::EVT_FIX_STICK_RESULT))
            ADD_FAILURE() << "the fixture's session list did not arrive";
        // So do the answers to the requests the login started.
        if (made->signedIn && !FollowUpsAnswered(bridge.host(), answersBefore))
            ADD_FAILURE() << "the requests the fixture's login started were not all answered";
        return made;
    }();
    return *signedIn;
}

}  // namespace bridge_test
