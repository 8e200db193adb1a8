// The three RPC logins against the loopback's authentication service, with the hand-over to its
// long connection: what the service sees, the session AccountMgr keeps, the one answer the
// caller gets, and the failures that leave the account signed out.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "clients_test_support.h"
#include "connection_end.h"
#include "parlo/service/result/account_results.h"
#include "parlo_base/account_mgr.h"
#include "parlo_base/config_mgr.h"
#include "parlo_clients/authentication.h"
#include "parlo_entry/long_connection_binding.h"
#include "parlo_net/engine_timings.h"
#include "parlo_services/host_service_mgr.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_storage/storage_mgr.h"
#include "peers/loopback/lc_service.h"
#include "winport/service_keys.h"

namespace clients_test {
namespace {

using namespace std::chrono_literals;
using parlo::manager::accountMgr;
using parlo::manager::serviceCenterMgr;
using parlo::types::IMStatus;
namespace auth = parlo::service::authentication;
namespace result = parlo::service::result;

constexpr std::uint32_t kUser = 10001;
const std::string kToken = "token-of-10001-abcdefgh";
const std::string kPrivateKey = "private-10001-key-abcdef";
const std::string kClientInfo = "windows^12^1.0^dev-1^sid";

loopback::SignInAccount alice() {
    loopback::SignInAccount account;
    account.account = "alice";
    account.password = "secret";
    account.salt = "salt";
    account.challenge = "chal";
    account.mobile = "13800000001";
    account.session = {kUser, kToken, kPrivateKey};
    return account;
}

class AccountLoginTest : public ClientsTest {
protected:
    void SetUp() override {
        ClientsTest::SetUp();
        signOut();
        accountMgr.reset(false);
        saved_ = parlo::manager::engineTimings();
        auto timings = saved_;
        timings.keepAlive = 2000ms;
        timings.connectTimeout = 1000ms;
        timings.sendTimeout = 1000ms;
        timings.receiveWait = 200ms;
        timings.processWait = 200ms;
        parlo::manager::setEngineTimings(timings);
        lc_ = std::make_unique<loopback::LongConnectionService>(accounts());
        lc_->set_default_reply_code(200);
        ASSERT_TRUE(lc_->start()) << lc_->last_error();
        parlo::manager::hostServiceMgr.setLongAvailableHost("127.0.0.1", lc_->port());
        serviceCenterMgr.init();
        parlo::entry::bindLongConnection();
    }

    void TearDown() override {
        EXPECT_TRUE(connection_end::endConnection());
        lc_->stop();
        parlo::manager::hostServiceMgr.setLongAvailableHost("", 0);
        parlo::manager::StorageMgr::closeDB();
        accountMgr.reset(false);
        accountMgr.setSessionListLoaded(false);
        accountMgr.saveLastLoginUid(0);
        parlo::manager::setEngineTimings(saved_);
        winport::set_service_keys_file(std::filesystem::path(keysFile()).wstring());
        ClientsTest::TearDown();
    }

    std::uint32_t loginWithPassword(const std::string& account, const std::string& password,
                                    IMStatus status = IMStatus::Online) {
        return serviceCenterMgr.doService<auth::LoginWithAccountPwd>(deliveries.callback(), kClientInfo,
                                                                     account, password, status);
    }

    std::size_t longConnectionLogins() const {
        std::size_t count = 0;
        for (const auto& record : lc_->records())
            count += record.direction == loopback::LcRecord::Direction::received && record.command == 16 &&
                     !record.response;
        return count;
    }

    std::vector<std::string> methodsCalled() const {
        std::vector<std::string> methods;
        for (const auto& call : service().calls()) methods.push_back(call.method);
        return methods;
    }

    // Whether the latest call of `method` the service received was encrypted.
    static bool lastCallEncrypted(const std::string& method) {
        const auto calls = service().calls();
        for (auto call = calls.rbegin(); call != calls.rend(); ++call)
            if (call->method == method) return call->encrypted;
        ADD_FAILURE() << "no call of " << method;
        return false;
    }

    static bool deviceSetupArrives() {
        return eventually([] { return !store().calls_of("setupDeivcePwd").empty(); });
    }

    // Device password set-ups started so far: the login's completion starts one, if any, before
    // its task ends.
    std::size_t deviceSetupsStarted() const {
        return linesWith(" reqid=", "parlo::service::authentication::SetupDeivcePwd::doService").size();
    }

    // The login's one answer, once the task that completed its RPC part (which answers a failure
    // itself, or hands a success to the long connection) has ended.
    std::shared_ptr<result::LoginResult> onlyLogin() {
        EXPECT_TRUE(deliveries.waitFor(1));
        const auto delivered = deliveries.list();
        if (delivered.empty()) return nullptr;
        EXPECT_TRUE(taskEndedAfter(" reqid=" + std::to_string(delivered.front().reqid) + ",",
                                   "parlo::service::authentication::OnAuthResult"));
        return deliveries.only<result::LoginResult>();
    }

    // A successful login starts the contacts' version check in the background: it has reached
    // the service and ended before a later case looks at what the service received.
    void awaitVersionCheck() {
        ASSERT_TRUE(eventually([] { return !store().calls_of("getSyncLatestVersions").empty(); }));
        std::int32_t check = 0;
        for (const auto& call : service().calls())
            if (call.method == "getSyncLatestVersions") check = call.seqid;
        ASSERT_TRUE(settled(static_cast<std::uint32_t>(check)));
    }

    // The secrets of these runs never reach the log.
    void expectNoSecretLogged(const std::vector<std::string>& secrets) const {
        for (const auto& secret : secrets) EXPECT_TRUE(linesWith(secret).empty()) << secret;
    }

    std::unique_ptr<loopback::LongConnectionService> lc_;
    parlo::manager::EngineTimings saved_;
};

TEST_F(AccountLoginTest,
       PasswordLoginSendsTheDigestInClearKeepsTheSessionAndAnswersOnceFromTheLongConnection) {
    struct Case {
        const char* salt;
        const char* challenge;
        const char* digest;
        bool setupDevicePwd;
    };
    const std::vector<Case> cases = {
        {"salt", "chal", "0934112C220295FD988542055BE753A0", true},
        {"", "", "501DE92D426EBCFA19C6E0A9300A9DB4", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digest);
        store().clear();
        desk().clear();
        auto account = alice();
        account.salt = c.salt;
        account.challenge = c.challenge;
        account.setup_device_pwd = c.setupDevicePwd;
        desk().add(account);
        const auto callsBefore = service().calls().size();
        const auto loginsBefore = longConnectionLogins();
        const auto setupsBefore = deviceSetupsStarted();

        const std::uint32_t reqid = loginWithPassword("alice", "secret");
        ASSERT_NE(reqid, 0u);
        const auto login = onlyLogin();
        ASSERT_TRUE(login);
        EXPECT_EQ(deliveries.list().front().reqid, reqid);
        EXPECT_EQ(login->resultcode, 200);
        EXPECT_EQ(login->userNumber, kUser);
        EXPECT_EQ(longConnectionLogins(), loginsBefore + 1);

        const auto calls = service().calls();
        ASSERT_GE(calls.size(), callsBefore + 2);
        EXPECT_EQ(calls[callsBefore].method, "accessLoginWithAccountPwd");
        EXPECT_EQ(calls[callsBefore + 1].method, "loginWithAccountPwd");
        EXPECT_FALSE(calls[callsBefore].encrypted);
        EXPECT_FALSE(calls[callsBefore + 1].encrypted);
        EXPECT_EQ(store().calls_of("loginWithAccountPwd").at(0).arguments,
                  "clientInfo=" + kClientInfo + ",account=alice,password=" + c.digest);
        EXPECT_TRUE(store().calls_of("loginWithOriginallyUser").empty());

        EXPECT_TRUE(accountMgr.isAuthenticated());
        EXPECT_EQ(accountMgr.getUserId(), static_cast<std::int32_t>(kUser));
        EXPECT_EQ(accountMgr.getToken(), kToken);
        EXPECT_EQ(accountMgr.getPrivateKey(), kPrivateKey);

        const std::string devicePwd = "43cd387599320000923eb11214625a9d";
        if (c.setupDevicePwd) {
            EXPECT_EQ(deviceSetupsStarted(), setupsBefore + 1);
            ASSERT_TRUE(deviceSetupArrives());
            const auto setups = store().calls_of("setupDeivcePwd");
            ASSERT_EQ(setups.size(), 1u);
            EXPECT_EQ(setups[0].arguments, "devicePwd=" + devicePwd);
            EXPECT_TRUE(lastCallEncrypted("setupDeivcePwd"));
        } else {
            EXPECT_EQ(deviceSetupsStarted(), setupsBefore);
            EXPECT_TRUE(store().calls_of("setupDeivcePwd").empty());
        }
        expectNoSecretLogged({"secret", c.digest, devicePwd, kPrivateKey, kToken});
        awaitVersionCheck();

        ASSERT_TRUE(connection_end::endConnection());
        accountMgr.reset(false);
        deliveries.clear();
    }
}

TEST_F(AccountLoginTest, Answer2516MakesOneFallbackWithTheKeyedCipherTextWhoseAnswerIsFinal) {
    struct Case {
        const char* password;
        const char* cipherHex;
    };
    const std::vector<Case> cases = {{"secret", "A8BDACEA05F528989499764E309CE8FA"},
                                     {"", "B95DEB99ECDCADD8501299B20D7DFAC5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        store().clear();
        desk().clear();
        auto account = alice();
        account.password = c.password;
        account.originally_user = true;
        desk().add(account);

        const std::uint32_t reqid = loginWithPassword("alice", c.password);
        const auto login = onlyLogin();
        ASSERT_TRUE(login);
        EXPECT_EQ(deliveries.list().front().reqid, reqid);
        EXPECT_EQ(login->resultcode, 200);
        EXPECT_TRUE(accountMgr.isAuthenticated());
        const auto fallbacks = store().calls_of("loginWithOriginallyUser");
        ASSERT_EQ(fallbacks.size(), 1u);
        EXPECT_EQ(fallbacks[0].arguments,
                  "clientInfo=" + kClientInfo + ",account=alice,password=" + c.cipherHex);
        EXPECT_FALSE(lastCallEncrypted("loginWithOriginallyUser"));
        EXPECT_EQ(linesWith("loginWithOriginallyUser. ",
                            "parlo::service::authentication::LoginWithAccountPwd::onCompleted")
                      .size(),
                  &c - cases.data() + 1);
        expectNoSecretLogged({c.cipherHex});

        ASSERT_TRUE(connection_end::endConnection());
        accountMgr.reset(false);
        deliveries.clear();
    }
}

TEST_F(AccountLoginTest, AFailedSaltQueryEndsTheLoginWithItsCodeAndTheDeviceId) {
    desk().add(alice());
    store().refuse("accessLoginWithAccountPwd", {403, "forbidden"});
    const std::uint32_t reqid = loginWithPassword("alice", "secret");
    const auto login = onlyLogin();
    ASSERT_TRUE(login);
    EXPECT_EQ(deliveries.list().front().reqid, reqid);
    EXPECT_EQ(login->resultcode, 403);
    EXPECT_EQ(login->resultmsg, L"forbidden");
    EXPECT_EQ(login->deviceId, parlo::common::Utils::toUnicode(parlo::manager::configMgr.getDeviceId()));
    EXPECT_FALSE(login->deviceId.empty());
    EXPECT_TRUE(store().calls_of("loginWithAccountPwd").empty());
    EXPECT_FALSE(accountMgr.isAuthenticated());
    EXPECT_EQ(longConnectionLogins(), 0u);
}

TEST_F(AccountLoginTest, AClosedPortAndAnOfflineStatusLeaveTheAccountSignedOut) {
    desk().add(alice());

    // The long connection refuses status 0; the account is reset again.
    loginWithPassword("alice", "secret", IMStatus::Offline);
    auto login = onlyLogin();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->resultcode, 60010);
    EXPECT_FALSE(accountMgr.isAuthenticated());
    EXPECT_TRUE(accountMgr.getPrivateKey().empty());
    EXPECT_EQ(longConnectionLogins(), 0u);

    // Nothing listens on the RPC port.
    deliveries.clear();
    const std::uint16_t port = service().port();
    service().stop();
    loginWithPassword("alice", "secret");
    login = onlyLogin();
    ASSERT_TRUE(service().start(port)) << service().last_error();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->resultcode, 60100);
    EXPECT_FALSE(accountMgr.isAuthenticated());
    EXPECT_EQ(longConnectionLogins(), 0u);
}

TEST_F(AccountLoginTest, ALoginCancelledWhileTheFallbackIsAnsweredEndsCancelledAndSignsNothingIn) {
    auto account = alice();
    account.originally_user = true;
    account.setup_device_pwd = true;
    desk().add(account);
    service().set_reply_delay(300ms);
    const std::uint32_t reqid = loginWithPassword("alice", "secret");
    ASSERT_TRUE(eventually([] { return !store().calls_of("loginWithOriginallyUser").empty(); }));
    serviceCenterMgr.cancelTask(reqid);

    const auto login = onlyLogin();
    ASSERT_TRUE(login);
    EXPECT_EQ(deliveries.list().front().reqid, reqid);
    EXPECT_EQ(login->resultcode, 60002);
    EXPECT_EQ(login->resultmsg, L"操作已取消");
    EXPECT_FALSE(accountMgr.isAuthenticated());
    EXPECT_TRUE(accountMgr.getPrivateKey().empty());
    EXPECT_EQ(longConnectionLogins(), 0u);
    EXPECT_EQ(deviceSetupsStarted(), 0u);
}

TEST_F(AccountLoginTest, AnUnusableOriginallyUserKeyEndsTheLoginWithoutAFallback) {
    const auto keys = std::filesystem::temp_directory_path() / "sdk_clients_short_keys.ini";
    struct Case {
        const char* line;
        const char* why;
    };
    const std::vector<Case> cases = {{"", "not set"},
                                     {"originally_user_key=518372946152738\n", "not 16 bytes"}};
    auto account = alice();
    account.originally_user = true;
    desk().add(account);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::ofstream(keys) << "[keys]\nlogin_certificate_key=clients-login-key-16\n" << c.line;
        winport::set_service_keys_file(keys.wstring());
        deliveries.clear();
        loginWithPassword("alice", "secret");
        const auto login = onlyLogin();
        ASSERT_TRUE(login);
        EXPECT_EQ(login->resultcode, 60101);
        EXPECT_TRUE(store().calls_of("loginWithOriginallyUser").empty());
        EXPECT_FALSE(accountMgr.isAuthenticated());
        const auto lines = linesWith(std::string("originally_user_key is ") + c.why);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].severity, parlo::log::error);
    }
}

TEST_F(AccountLoginTest, CodeRequestsBeforeLoginAreAnsweredAndTheCodeLoginsAcceptTheIssuedCodes) {
    desk().add(alice());
    auto bound = alice();
    bound.account = "bob";
    bound.mobile = "";
    bound.session = {4294967295u, "token-of-max-abcdefghij", "private-max-key-abcdefgh"};
    desk().add(bound);

    serviceCenterMgr.doService<auth::SendVerificationCodeForLogin>(deliveries.callback(),
                                                                   std::string("13800000001"), kClientInfo);
    ASSERT_TRUE(deliveries.waitFor(1));
    serviceCenterMgr.doService<auth::SendVerificationCodeForDeviceBinding>(deliveries.callback(), 4294967295u,
                                                                           kClientInfo, std::uint8_t{2});
    ASSERT_TRUE(deliveries.waitFor(2));
    const auto issued = desk().issued();
    ASSERT_EQ(issued.size(), 2u);
    const auto codes = deliveries.list();
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& code = static_cast<const result::VerificationCodeResult&>(*codes[i].result);
        EXPECT_EQ(code.resultcode, 200);
        EXPECT_EQ(code.identificationCode, parlo::common::Utils::toUnicode(issued[i].identification_code));
    }
    EXPECT_EQ(store().calls_of("sendVerificationCodeForDeviceBinding").at(0).arguments,
              "userNumber=-1,clientInfo=" + kClientInfo + ",useSendType=2");
    EXPECT_EQ(linesWith(" userNumber=4294967295,",
                        "parlo::service::authentication::SendVerificationCodeForDeviceBinding::doService")
                  .size(),
              1u);

    deliveries.clear();
    const auto byCode = serviceCenterMgr.doService<auth::LoginWithVerificationCode>(
        deliveries.callback(), std::string("13800000001"), kClientInfo, issued[0].identification_code,
        issued[0].verification_code, std::string("pc"), std::string("acme"), std::string("m1"),
        IMStatus::Online);
    auto login = onlyLogin();
    ASSERT_TRUE(login);
    EXPECT_EQ(deliveries.list().front().reqid, byCode);
    EXPECT_EQ(login->resultcode, 200);
    EXPECT_EQ(accountMgr.getUserId(), static_cast<std::int32_t>(kUser));
    ASSERT_TRUE(connection_end::endConnection());
    accountMgr.reset(false);

    deliveries.clear();
    serviceCenterMgr.doService<auth::LoginWithDeviceBinding>(
        deliveries.callback(), 4294967295u, kClientInfo, issued[1].identification_code,
        issued[1].verification_code, std::string("pc"), std::string("acme"), std::string("m1"),
        IMStatus::Online);
    login = onlyLogin();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->resultcode, 200);
    EXPECT_EQ(static_cast<std::uint32_t>(accountMgr.getUserId()), 4294967295u);
    expectNoSecretLogged({issued[0].verification_code, issued[1].verification_code});
}

}  // namespace
}  // namespace clients_test
