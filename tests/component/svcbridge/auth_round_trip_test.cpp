// The authentication facade of svcbridge.dll in the bridge fixture, against the loopback service:
// the fixture's sign-in, the choice of the long-connection server and the SDK's log of it.
#include <filesystem>
#include <gtest/gtest.h>
#include <proto/BaseDefine.pb.h>
#include <proto/LoginRequest.pb.h>
#include <regex>

#include "bridge_sign_in.h"
#include "hang_guard.h"
#include "interface/pub/iim_auth.h"
#include "interface/statebank_wrapper.h"
#include "plog_reader.h"
#include "winport/profile.h"

namespace {

using namespace std::chrono_literals;
using bridge_test::BridgeFixture;

// Every line the SDK has logged so far under the fixture's data root.
std::vector<std::string> sdkLogLines(const BridgeFixture& bridge) {
    return parlo::testing::readSettledPlogLinesUnder(bridge.tree() / "userdata");
}

bool sdkLogHolds(const BridgeFixture& bridge, const std::string& text) {
    for (const auto& line : sdkLogLines(bridge))
        if (line.find(text) != std::string::npos) return true;
    return false;
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
    return hang_guard::poll_until(condition, limit, 5ms);
}

int sdkLogCount(const BridgeFixture& bridge, const std::string& text) {
    int count = 0;
    for (const auto& line : sdkLogLines(bridge)) count += line.find(text) != std::string::npos;
    return count;
}

qel::pub::IImAuth* authOf(const BridgeFixture& bridge) {
    return bridge.facade<qel::pub::IImAuth>(L"IImAuth");
}

// Before any test signs in (so first in this file): the SDK's long connection is then free to
// point anywhere, since the refused logins below never reach it.
TEST(BridgeAuthServer, WithoutImAddrAndImPortTheImServerUrlNamesTheServerOrRefusesTheLogin) {
    BridgeFixture& bridge = BridgeFixture::instance();
    auto* auth = authOf(bridge);
    ASSERT_NE(auth, nullptr);
    winport::write_profile_string(L"client_data_config", L"im_port", L"0",
                                  (bridge.tree() / "data/web_srv.ini").wstring());
    const auto setUrl =
        bridge.statebank_function<void (*)(const wchar_t*, const wchar_t*)>("fake_statebank_set_url");
    ASSERT_NE(setUrl, nullptr);

    setUrl(L"im_server", L"h:5222");
    EXPECT_NE(auth->LoginWithAccountPwd(L"nobody", L"secret", 1), 0u);
    EXPECT_TRUE(eventually([&] { return sdkLogHolds(bridge, "im server h:5222"); }));
    // The unknown account is refused over RPC, and the login window hears of it.
    const auto refused = bridge.host().wait_for_event(22230);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->wparam, -1);

    const std::pair<const wchar_t*, const wchar_t*> refusals[] = {
        {L"h", L"271 ParloAuthImpl::LoginWithAccountPwd(): url[im_server] port is not exist"},
        {L"", L"271 ParloAuthImpl::LoginWithAccountPwd(): url[im_server] empty"},
    };
    for (const auto& [url, line] : refusals) {
        setUrl(L"im_server", url);
        const std::size_t logins = bridge.store().calls_of("loginWithAccountPwd").size();
        const int servers = sdkLogCount(bridge, "im server ");
        EXPECT_EQ(auth->LoginWithAccountPwd(L"nobody", L"secret", 1), 0u) << url;
        EXPECT_EQ(bridge.host().log().count(line), 1) << url;
        EXPECT_EQ(bridge.store().calls_of("loginWithAccountPwd").size(), logins) << url;
        EXPECT_EQ(sdkLogCount(bridge, "im server "), servers) << url;
    }
    setUrl(L"im_server", nullptr);
    EXPECT_EQ(bridge.host().log().count(L"secret"), 0);
}

TEST(BridgeAuthServer, WhileAnUpdateIsForcedBothLoginsAreRefusedWithOneNoticeEachAndSendNothing) {
    BridgeFixture& bridge = BridgeFixture::instance();
    auto* auth = authOf(bridge);
    ASSERT_NE(auth, nullptr);
    bridge.set_updates(true, false);
    const std::size_t logins = bridge.store().calls_of("loginWithAccountPwd").size();
    const int servers = sdkLogCount(bridge, "im server ");
    const std::size_t notices = bridge.host().events(24299).size();

    EXPECT_EQ(auth->LoginWithAccountPwd(L"u", L"secret", 1), 0u);
    EXPECT_EQ(auth->Authentication(0), 0u);
    bridge.set_updates(false, false);

    const auto refused = bridge.host().events(24299);
    ASSERT_EQ(refused.size(), notices + 2);
    for (std::size_t i = notices; i < refused.size(); ++i) {
        EXPECT_EQ(refused[i].type, 0);
        EXPECT_EQ(refused[i].wparam, 0);
        EXPECT_EQ(refused[i].lparam, 0);
    }
    EXPECT_EQ(bridge.host().log().count(L"268 ParloAuthImpl::LoginWithAccountPwd force update!!"), 1);
    EXPECT_EQ(bridge.host().log().count(L"268 ParloAuthImpl::Authentication force update!!"), 1);
    EXPECT_EQ(bridge.store().calls_of("loginWithAccountPwd").size(), logins);
    EXPECT_EQ(sdkLogCount(bridge, "im server "), servers);
}

TEST(BridgeSignIn, ThePasswordLoginGoesOverRpcThenTheLongConnectionAndAnswersTheLoginWindow) {
    bridge_test::SignedInBridge& signedIn = bridge_test::SignedIn();
    ASSERT_TRUE(signedIn.signedIn);
    BridgeFixture& bridge = signedIn.bridge;

    EXPECT_FALSE(bridge.store().calls_of("loginWithAccountPwd").empty());
    // The long connection's login carries the session the RPC login granted, so it came second.
    const auto login = signedIn.lc.wait_for(loopback::received(proto::CID_Login), hang_guard::limit(1s));
    ASSERT_TRUE(login);
    proto::LoginRequest request;
    ASSERT_TRUE(login->read(request));
    EXPECT_EQ(request.user().id(), bridge_test::kUserId);

    // The sign-in's answer is the last one (earlier tests of the process may have had others).
    const auto answers = bridge.host().events(22230);
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers.back().type, 0);
    EXPECT_EQ(answers.back().wparam, 1);
    EXPECT_EQ(answers.back().lparam, 1);
    EXPECT_EQ(bridge.host().log().count(L"notify_event ev=WM_GLB_IM2UI_IM_REG_RET"),
              static_cast<int>(answers.size()));
    EXPECT_TRUE(eventually(
        [&] { return sdkLogHolds(bridge, "im server 127.0.0.1:" + std::to_string(signedIn.lc.port())); }));

    auto* auth = bridge.facade<qel::pub::IImAuth>(L"IImAuth");
    ASSERT_NE(auth, nullptr);
    EXPECT_EQ(auth->GetClientInfo().rfind(L"windows^", 0), 0u);
    const std::wstring hashKey = auth->GetHashKey();
    EXPECT_TRUE(std::regex_match(std::string(hashKey.begin(), hashKey.end()), std::regex("[0-9a-fA-F]{32}")))
        << std::string(hashKey.begin(), hashKey.end());

    EXPECT_EQ(bridge.host().log().count(L"secret"), 0);
    for (const auto& line : sdkLogLines(bridge)) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

}  // namespace

namespace {

// The re-login after the service dropped the long connection.
class BridgeReLogin : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(signedIn_.signedIn);
        ASSERT_NE(auth_, nullptr);
        // The login result handler that keeps the session in the global data comes later; the
        // test keeps it there as that handler will.
        data_.init(&bridge_.host());
        data_.user_mgr.set_user_number(static_cast<int32_t>(bridge_test::kUserId));
        data_.user_mgr.set_token(L"token-of-u-10086-abcdef");
        data_.user_mgr.set_private_key(L"privatekey-u-10086-abc");
    }

    // Drops the long connection and waits until the SDK counts itself offline: it clears the
    // users' presence right after that, and logs the end of it.
    void dropConnection() {
        const char* offline = "parlo::manager::UserStatusMgr::clear@";
        const int seen = sdkLogCount(bridge_, offline);
        signedIn_.lc.drop_links();
        ASSERT_TRUE(eventually([&] { return sdkLogCount(bridge_, offline) >= seen + 2; }));
    }
    std::vector<loopback::LcRecord> logins() const {
        std::vector<loopback::LcRecord> found;
        for (const auto& record : signedIn_.lc.records())
            if (record.direction == loopback::LcRecord::Direction::received &&
                record.command == proto::CID_Login && !record.response)
                found.push_back(record);
        return found;
    }
    std::optional<bridge_test::HostEvent> nextAnswer(std::size_t answered) {
        if (!eventually([&] { return bridge_.host().events(22230).size() > answered; })) return std::nullopt;
        return bridge_.host().events(22230).back();
    }

    bridge_test::SignedInBridge& signedIn_ = bridge_test::SignedIn();
    BridgeFixture& bridge_ = signedIn_.bridge;
    qel::pub::IImAuth* auth_ = authOf(bridge_);
    qel::kx::statebank_wrapper data_;
};

TEST_F(BridgeReLogin, TheStoredSessionLogsInAgainWithTheHostPresenceMapped) {
    const std::pair<int32_t, int> cases[] = {{0, 1}, {3, 4}, {7, 1}};
    for (const auto& [hostStatus, sdkStatus] : cases) {
        SCOPED_TRACE(hostStatus);
        dropConnection();
        const std::size_t sent = logins().size();
        const std::size_t answered = bridge_.host().events(22230).size();

        EXPECT_NE(auth_->Authentication(hostStatus), 0u);
        ASSERT_TRUE(eventually([&] { return logins().size() > sent; }));
        proto::LoginRequest request;
        ASSERT_TRUE(logins().back().read(request));
        EXPECT_EQ(request.user().id(), bridge_test::kUserId);
        EXPECT_EQ(static_cast<int>(request.status()), sdkStatus);
        const auto answer = nextAnswer(answered);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->wparam, 1);
        EXPECT_EQ(answer->lparam, 0);
    }
    EXPECT_EQ(bridge_.host().log().count(L"token-of-u-10086"), 0);
    EXPECT_EQ(bridge_.host().log().count(L"privatekey-u-10086"), 0);
}

TEST_F(BridgeReLogin, OfflineIsRefusedAndASecondReLoginWaitsForTheFirstsResult) {
    // The process's log holds the lines of earlier tests too: only new lines count.
    const std::wstring offline = L"268 no offline status is allowed during landing!!!!";
    const std::wstring running =
        L"1040 ParloAuthImpl::Authentication(): now is doing authentication, no again";
    const int offlineBefore = bridge_.host().log().count(offline);
    const int runningBefore = bridge_.host().log().count(running);
    EXPECT_EQ(auth_->Authentication(4), 0u);
    EXPECT_EQ(bridge_.host().log().count(offline), offlineBefore + 1);

    signedIn_.lc.set_reply_delay(proto::CID_Login, loopback::kHeldReplies);
    dropConnection();
    const std::size_t sent = logins().size();
    const std::size_t answered = bridge_.host().events(22230).size();
    EXPECT_NE(auth_->Authentication(0), 0u);
    EXPECT_EQ(auth_->Authentication(0), 0u);
    // The bridge's own re-login after the drop may be refused the same way first: at least ours was.
    EXPECT_GT(bridge_.host().log().count(running), runningBefore);
    signedIn_.lc.set_reply_delay(proto::CID_Login, 0ms);
    const auto answer = nextAnswer(answered);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->wparam, 1);
    EXPECT_EQ(logins().size(), sent + 1);

    // After the result a new one starts: signed in again, the SDK answers it at once.
    EXPECT_NE(auth_->Authentication(0), 0u);
    const auto again = nextAnswer(answered + 1);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->wparam, 1);
}

}  // namespace
