// The authentication facade over plain functions in place of the SDK: what reaches the SDK, what
// is filed for the login result handler, the refusals, and the login result handler's events.
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

#include "fake_host.h"
#include "global_data_fakes.h"
#include "interface/log_interface.h"
#include "line_log.h"
#include "svcbridge/auth_service_handler.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/login_requests.h"
#include "svcbridge/parlo_auth_impl.h"
#include "svcbridge/request_mgr.h"
#include "temp_folder.h"
#include "winport/profile.h"

namespace {

using parlo::types::IMStatus;
using qel::pub::AuthServiceHandler;
using Handler = parlo::service::result::ResultCallback<parlo::service::result::LoginResult>;

// What the plain functions saw; each SDK call takes a new id unless `refuse` is set.
struct SdkSeen {
    std::mutex lock;
    std::atomic<uint32_t> nextId{5000};
    std::atomic<bool> refuse{false};
    std::atomic<int> authentications{0}, logins{0}, initCalls{0}, logouts{0}, deviceLogins{0}, codeCalls{0};
    std::wstring initHost;
    uint16_t initPort = 0;
    uint32_t userId = 0;
    std::wstring token, privateKey, account, password, identification, verification;
    IMStatus status = IMStatus::Offline;

    uint32_t answer() { return refuse ? 0 : ++nextId; }
};

SdkSeen* seen = nullptr;

qel::pub::AuthSdk plainSdk() {
    qel::pub::AuthSdk sdk;
    sdk.getHashKey = [] { return std::wstring(L"0123456789abcdef0123456789abcdef"); };
    sdk.getClientInfo = [] { return std::wstring(L"windows^os^1.0^device^sid"); };
    sdk.authentication = [](uint32_t userId, const std::wstring& token, const std::wstring& key,
                            IMStatus status, Handler) {
        std::lock_guard hold(seen->lock);
        ++seen->authentications;
        seen->userId = userId, seen->token = token, seen->privateKey = key, seen->status = status;
        return seen->answer();
    };
    sdk.initIMService = [](const std::wstring& host, uint16_t port) {
        std::lock_guard hold(seen->lock);
        ++seen->initCalls;
        seen->initHost = host, seen->initPort = port;
    };
    sdk.loginWithAccountPwd = [](const std::wstring& account, const std::wstring& password, IMStatus status,
                                 Handler) {
        std::lock_guard hold(seen->lock);
        ++seen->logins;
        seen->account = account, seen->password = password, seen->status = status;
        return seen->answer();
    };
    sdk.sendVerificationCodeForLogin =
        [](const std::wstring&,
           parlo::service::result::ResultCallback<parlo::service::result::VerificationCodeResult>) {
            ++seen->codeCalls;
            return seen->answer();
        };
    sdk.logout = [](parlo::service::result::ResultCallback<parlo::service::result::BaseResult>) {
        ++seen->logouts;
        return seen->answer();
    };
    sdk.loginWithDeviceBinding = [](uint32_t userNumber, const std::wstring& identification,
                                    const std::wstring& verification, IMStatus status, Handler) {
        std::lock_guard hold(seen->lock);
        ++seen->deviceLogins;
        seen->userId = userNumber, seen->identification = identification, seen->verification = verification;
        seen->status = status;
        return seen->answer();
    };
    sdk.sendVerificationCodeForDeviceBinding =
        [](uint32_t, uint8_t,
           parlo::service::result::ResultCallback<parlo::service::result::VerificationCodeResult>) {
            ++seen->codeCalls;
            return seen->answer();
        };
    return sdk;
}

// Every level, the scope tracer's too.
class full_log : public line_log {
public:
    bool is_enabled(int32_t) override { return true; }
};

// A host whose data directory holds the test's web_srv.ini.
class data_host : public fake_host {
public:
    explicit data_host(std::wstring dataDir) : dataDir_(std::move(dataDir)) {}
    const wchar_t* get_path(int32_t index) override {
        return index == qel::kx::path_data ? dataDir_.c_str() : nullptr;
    }

private:
    std::wstring dataDir_;
};

struct Posted {
    int32_t id;
    intptr_t wparam, lparam;
    // The text a payload text object carried.
    std::wstring text;
};

std::wstring payloadText(qel::kx::event_param* param) {
    for (qel::kx::interface_base* object : {param ? param->obj1 : nullptr, param ? param->obj2 : nullptr})
        if (object && std::wstring(object->name()) == L"istr")
            return static_cast<qel::kx::istr*>(object)->c_str();
    return {};
}

void releasePayload(qel::kx::event_param* param) {
    if (!param) return;
    if (param->obj1) param->obj1->release();
    if (param->obj2) param->obj2->release();
}

class AuthFacade : public ::testing::Test {
protected:
    AuthFacade() : host(widen(folder.path().string()) + L"/") {}

    void SetUp() override {
        seen = &sdk;
        log_interface::instance()->attach(log);
        host.set_event_sink(
            [this](int32_t, int32_t id, intptr_t wparam, intptr_t lparam, qel::kx::event_param* param) {
                std::lock_guard hold(postedLock);
                posted.push_back({id, wparam, lparam, payloadText(param)});
                releasePayload(param);
            });
        // The follow-up requests of a login are not this facade's.
        qel::pub::loginRequests() = {};
        auto& state = qel::pub::bridgeState();
        state.host = &host;
        state.globalData = &globalData.table;
        globalData.users.user->user_id = 4711;
        globalData.users.token->assign(L"token-text");
        globalData.users.private_key->assign(L"key-text");
    }
    void TearDown() override {
        auto& state = qel::pub::bridgeState();
        state.host = nullptr;
        state.globalData = nullptr;
        state.bIsAuthenticating = false;
        state.bIsLogout = false;
        state.loginPassword.clear();
        state.loginAccount.clear();
        log_interface::instance()->detach();
        seen = nullptr;
        qel::pub::loginRequests() = qel::pub::FacadeLoginRequests();
    }

    void writeWebSrv(const wchar_t* key, const wchar_t* value) {
        winport::write_profile_string(L"client_data_config", key, value,
                                      host.get_path(qel::kx::path_data) + std::wstring(L"web_srv.ini"));
    }
    std::vector<Posted> events() {
        std::lock_guard hold(postedLock);
        return posted;
    }
    static std::shared_ptr<AuthServiceHandler::LoginResult> loginAnswer(int32_t code) {
        auto result = std::make_shared<AuthServiceHandler::LoginResult>();
        result->resultcode = code;
        // The session's credentials, as the service hands them out again at every login.
        result->token = L"token-text";
        result->privateKey = L"key-text";
        return result;
    }
    bool anyLineHolds(const std::wstring& text) { return log->count(text) > 0; }

    TempFolder folder;
    data_host host;
    svcbridge_test::FakeGlobalData globalData;
    // The module's log holder releases it when detached.
    full_log* log = new full_log;
    SdkSeen sdk;
    qel::pub::ParloAuthImpl facade{plainSdk()};
    std::mutex postedLock;
    std::vector<Posted> posted;
};

TEST_F(AuthFacade, TheSynchronousReadsReturnTheSdksTextsUnchanged) {
    EXPECT_EQ(facade.GetHashKey(), L"0123456789abcdef0123456789abcdef");
    EXPECT_EQ(facade.GetClientInfo(), L"windows^os^1.0^device^sid");
    EXPECT_STREQ(facade.name(), L"IImAuth");
}

struct ServerCase {
    const wchar_t* imAddr;  // null: key missing
    const wchar_t* imPort;
    const wchar_t* imServer;  // the global data's "im_server" URL
    const wchar_t* host;      // null: refused with `line`
    uint16_t port;
    const wchar_t* line;
};

TEST_F(AuthFacade, TheLongConnectionServerComesFromWebSrvIniElseFromTheImServerUrl) {
    const ServerCase cases[] = {
        {L"10.1.2.3", L"6000", L"h:5222", L"10.1.2.3", 6000, nullptr},
        {L"10.1.2.3", L"0", L"h:5222", L"h", 5222, nullptr},
        {L"10.1.2.3", nullptr, L"h:5222", L"h", 5222, nullptr},
        {nullptr, L"6000", L"h:5222", L"h", 5222, nullptr},
        {nullptr, nullptr, L"h:5222", L"h", 5222, nullptr},
        {nullptr, nullptr, L"h:abc", L"h", 0, nullptr},
        {nullptr, nullptr, L"a:b:80", L"a", 0, nullptr},
        {nullptr, nullptr, L"h:", L"h", 0, nullptr},
        {nullptr, nullptr, L"h:99999999999999999999", L"h", 65535, nullptr},
        {nullptr, nullptr, L"h", nullptr, 0,
         L"ParloAuthImpl::LoginWithAccountPwd(): url[im_server] port is not exist"},
        {nullptr, nullptr, L"", nullptr, 0, L"ParloAuthImpl::LoginWithAccountPwd(): url[im_server] empty"},
    };
    for (const ServerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "im_addr " << (c.imAddr ? c.imAddr : L"-") << " im_port "
                                        << (c.imPort ? c.imPort : L"-") << " im_server " << c.imServer);
        std::filesystem::remove(folder.path() / "web_srv.ini");
        if (c.imAddr) writeWebSrv(L"im_addr", c.imAddr);
        if (c.imPort) writeWebSrv(L"im_port", c.imPort);
        globalData.urls.url = c.imServer;
        const int initsBefore = sdk.initCalls, loginsBefore = sdk.logins;
        const int linesBefore = c.line ? log->count(c.line) : 0;

        const uint32_t id = facade.LoginWithAccountPwd(L"u", L"secret", 1);
        if (c.host) {
            EXPECT_NE(id, 0u);
            EXPECT_EQ(sdk.initCalls, initsBefore + 1);
            EXPECT_EQ(sdk.initHost, c.host);
            EXPECT_EQ(sdk.initPort, c.port);
            EXPECT_EQ(sdk.logins, loginsBefore + 1);
        } else {
            EXPECT_EQ(id, 0u);
            EXPECT_EQ(sdk.initCalls, initsBefore);
            EXPECT_EQ(sdk.logins, loginsBefore);
            EXPECT_EQ(log->count(L"271 " + std::wstring(c.line)), linesBefore + 1);
        }
    }
    EXPECT_EQ(globalData.urls.asked_key, L"im_server");
}

TEST_F(AuthFacade, APasswordLoginIsFiledForTheLoginHandlerAndFramedByTheTracerWithoutThePassword) {
    writeWebSrv(L"im_addr", L"127.0.0.1");
    writeWebSrv(L"im_port", L"7000");
    const uint32_t first = facade.LoginWithAccountPwd(L"u", L"secret", 1);
    const uint32_t second = facade.LoginWithAccountPwd(L"u", L"secret", 0);
    // No duplicate check: every call starts its own login.
    EXPECT_NE(first, second);
    EXPECT_EQ(sdk.logins, 2);
    EXPECT_EQ(sdk.account, L"u");
    EXPECT_EQ(sdk.password, L"secret");
    EXPECT_EQ(sdk.status, IMStatus::Online);
    EXPECT_EQ(qel::pub::bridgeState().loginPassword, L"secret");
    EXPECT_EQ(qel::pub::bridgeState().loginAccount, L"u");

    for (const auto& [id, interactive] : {std::pair{first, 1}, std::pair{second, 0}}) {
        const auto request = qel::pub::requestMgr().GetRequest(id);
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->name, "parlo::service::AuthService::LoginWithAccountPwd");
        ASSERT_EQ(request->params.size(), 2u);
        EXPECT_EQ(request->Get<int32_t>(0), interactive);
        EXPECT_EQ(request->Get<IMStatus>(1), IMStatus::Online);
        AuthServiceHandler::OnLoginResult(id, loginAnswer(200));
    }
    EXPECT_EQ(log->count(L"1041 enter into qel::pub::ParloAuthImpl::LoginWithAccountPwd"), 2);
    EXPECT_EQ(log->count(L"1041 leaving qel::pub::ParloAuthImpl::LoginWithAccountPwd"), 2);
    EXPECT_FALSE(anyLineHolds(L"secret"));
    // The password served the answer only; the account stays for the global data.
    EXPECT_EQ(qel::pub::bridgeState().loginPassword, L"");
    EXPECT_EQ(qel::pub::bridgeState().loginAccount, L"u");
    // Success answers the login window with the filed interactive flag.
    const auto seenEvents = events();
    ASSERT_EQ(seenEvents.size(), 2u);
    EXPECT_EQ(seenEvents[0].id, 22230);
    EXPECT_EQ(seenEvents[0].wparam, 1);
    EXPECT_EQ(seenEvents[0].lparam, 1);
    EXPECT_EQ(seenEvents[1].lparam, 0);
}

TEST_F(AuthFacade, AReLoginSendsTheStoredLoginWithTheHostPresenceMapped) {
    const std::pair<int32_t, IMStatus> cases[] = {
        {0, IMStatus::Online}, {1, IMStatus::Busy},   {2, IMStatus::Away},    {3, IMStatus::Hidden},
        {5, IMStatus(5)},      {7, IMStatus::Online}, {-1, IMStatus::Online},
    };
    for (const auto& [hostStatus, sdkStatus] : cases) {
        SCOPED_TRACE(hostStatus);
        const uint32_t id = facade.Authentication(hostStatus);
        ASSERT_NE(id, 0u);
        EXPECT_EQ(sdk.status, sdkStatus);
        EXPECT_EQ(sdk.userId, 4711u);
        EXPECT_EQ(sdk.token, L"token-text");
        EXPECT_EQ(sdk.privateKey, L"key-text");
        const auto request = qel::pub::requestMgr().GetRequest(id);
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->name, "parlo::service::AuthService::LoginWithAccountPwd");
        EXPECT_EQ(request->Get<int32_t>(0), 0);
        EXPECT_EQ(request->Get<IMStatus>(1), sdkStatus);
        AuthServiceHandler::OnLoginResult(id, loginAnswer(200));
    }
    EXPECT_EQ(log->count(L"271 ParloAuthImpl::Authentication(): user[4711], status[3]"), 1);
    EXPECT_FALSE(anyLineHolds(L"token-text"));
    EXPECT_FALSE(anyLineHolds(L"key-text"));
    // Nobody watches a re-login.
    for (const Posted& event : events()) EXPECT_EQ(event.lparam, 0);
}

TEST_F(AuthFacade, OfflineIsRefusedBeforeTheRunningCheckAndLeavesTheFlagAsItWas) {
    auto& state = qel::pub::bridgeState();
    for (const bool running : {false, true}) {
        state.bIsAuthenticating = running;
        EXPECT_EQ(facade.Authentication(4), 0u);
        EXPECT_EQ(state.bIsAuthenticating, running);
    }
    EXPECT_EQ(log->count(L"268 no offline status is allowed during landing!!!!"), 2);
    EXPECT_EQ(log->count(L"now is doing authentication"), 0);
    EXPECT_EQ(sdk.authentications, 0);
}

TEST_F(AuthFacade, OneReLoginAtATimeUntilItsResultWhateverTheResult) {
    const uint32_t first = facade.Authentication(0);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(facade.Authentication(0), 0u);
    EXPECT_EQ(log->count(L"1040 ParloAuthImpl::Authentication(): now is doing authentication, no again"), 1);
    EXPECT_EQ(sdk.authentications, 1);

    AuthServiceHandler::OnLoginResult(first, loginAnswer(401));
    EXPECT_FALSE(qel::pub::bridgeState().bIsAuthenticating);
    const uint32_t second = facade.Authentication(1);
    EXPECT_NE(second, 0u);
    EXPECT_EQ(sdk.authentications, 2);
    AuthServiceHandler::OnLoginResult(second, loginAnswer(200));
    EXPECT_NE(facade.Authentication(1), 0u);

    const auto seenEvents = events();
    ASSERT_EQ(seenEvents.size(), 2u);
    EXPECT_EQ(seenEvents[0].id, 22230);
    EXPECT_EQ(seenEvents[0].wparam, -1);
    EXPECT_EQ(seenEvents[1].wparam, 1);
    EXPECT_EQ(log->count(L"notify_event ev=WM_GLB_IM2UI_IM_REG_RET"), 2);
}

TEST_F(AuthFacade, AReLoginTheSdkRefusesEndsAtOnceSoTheNextOneStarts) {
    sdk.refuse = true;
    EXPECT_EQ(facade.Authentication(0), 0u);
    EXPECT_FALSE(qel::pub::bridgeState().bIsAuthenticating);
    sdk.refuse = false;
    EXPECT_NE(facade.Authentication(0), 0u);
    EXPECT_EQ(sdk.authentications, 2);
    EXPECT_EQ(log->count(L"now is doing authentication"), 0);
}

TEST_F(AuthFacade, ConcurrentReLoginsStartOneLogin) {
    std::atomic<int> started{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < 8; ++i) callers.emplace_back([&] { started += facade.Authentication(0) != 0; });
    for (auto& caller : callers) caller.join();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(sdk.authentications, 1);
}

TEST_F(AuthFacade, AnAnswerForAnUnfiledLoginStillEndsTheReLoginButPostsNothing) {
    qel::pub::bridgeState().bIsAuthenticating = true;
    AuthServiceHandler::OnLoginResult(987654, loginAnswer(200));
    EXPECT_FALSE(qel::pub::bridgeState().bIsAuthenticating);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(log->count(L"AuthServiceHandler::OnLoginResult reqid '987654' not exsit!!!"), 1);
}

TEST_F(AuthFacade, LogoutMarksTheLogoutFirstAndCollapsesAnEqualOpenRequest) {
    const uint32_t first = facade.Logout();
    EXPECT_TRUE(qel::pub::bridgeState().bIsLogout);
    EXPECT_EQ(facade.Logout(), first);
    EXPECT_EQ(sdk.logouts, 1);
    EXPECT_EQ(log->count(L"parlo::service::Auth::Logout already exists in the request list. reqid: " +
                         std::to_wstring(first)),
              1);

    auto done = std::make_shared<parlo::service::result::BaseResult>();
    done->resultcode = 200;
    AuthServiceHandler::OnLogout(first, done);
    EXPECT_GT(globalData.settings.last_offline_time, 0);
    EXPECT_EQ(globalData.settings.saved_selector, 48u);
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(qel::pub::bridgeState().bIsLogout);
    EXPECT_NE(facade.Logout(), first);
}

TEST_F(AuthFacade, ALogoutAnswerOfAnyCodeStoresTheOfflineTime) {
    for (const int32_t code : {500, 60100}) {
        SCOPED_TRACE(code);
        globalData.settings.last_offline_time = 0;
        globalData.settings.saved_selector = 0;
        const uint32_t id = facade.Logout();
        auto answer = std::make_shared<parlo::service::result::BaseResult>();
        answer->resultcode = code;
        AuthServiceHandler::OnLogout(id, answer);
        EXPECT_GT(globalData.settings.last_offline_time, 0);
        EXPECT_EQ(globalData.settings.saved_selector, 48u);
    }
    EXPECT_EQ(log->count(L"AuthServiceHandler::OnLogout"),
              2 + log->count(L"AuthServiceHandler::OnLogout failed"));
    EXPECT_TRUE(events().empty());
}

TEST_F(AuthFacade, ADeviceBindingLoginIsFiledWithThePresenceAndAnsweredAsADeviceLogin) {
    const uint32_t first = facade.LoginWithDeviceBinding(77, L"ident", L"123456");
    // The presence in the parameters never compares equal, so an equal call is a new login.
    const uint32_t second = facade.LoginWithDeviceBinding(77, L"ident", L"123456");
    EXPECT_NE(first, second);
    EXPECT_EQ(sdk.deviceLogins, 2);
    EXPECT_EQ(sdk.userId, 77u);
    EXPECT_EQ(sdk.identification, L"ident");
    EXPECT_EQ(sdk.verification, L"123456");
    EXPECT_EQ(sdk.status, IMStatus::Online);
    const auto request = qel::pub::requestMgr().GetRequest(first);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->name, "parlo::service::IAuth::LoginWithDeviceBinding");
    ASSERT_EQ(request->params.size(), 4u);
    EXPECT_EQ(request->Get<uint32_t>(0), 77u);
    EXPECT_EQ(request->Get<std::wstring>(1), L"ident");
    EXPECT_EQ(request->Get<std::wstring>(2), L"123456");
    EXPECT_EQ(request->Get<IMStatus>(3), IMStatus::Online);

    qel::pub::bridgeState().bIsAuthenticating = true;
    AuthServiceHandler::OnLoginResult(first, loginAnswer(200));
    EXPECT_FALSE(qel::pub::bridgeState().bIsAuthenticating);
    const auto seenEvents = events();
    ASSERT_EQ(seenEvents.size(), 1u);
    EXPECT_EQ(seenEvents[0].wparam, 1);
    EXPECT_EQ(seenEvents[0].lparam, 1);
    EXPECT_FALSE(anyLineHolds(L"123456"));
}

TEST_F(AuthFacade, CodeRequestsCollapseEqualOpenOnesAndTheDeviceCodeAnswerIsPosted) {
    const uint32_t mobile = facade.SendVerificationCodeForLogin(L"13800000000");
    EXPECT_EQ(facade.SendVerificationCodeForLogin(L"13800000000"), mobile);
    EXPECT_NE(facade.SendVerificationCodeForLogin(L"13900000000"), mobile);
    const uint32_t device = facade.SendVerificationCodeForDeviceBinding(77, 1);
    EXPECT_EQ(facade.SendVerificationCodeForDeviceBinding(77, 1), device);
    const uint32_t other = facade.SendVerificationCodeForDeviceBinding(77, 2);
    EXPECT_NE(other, device);
    EXPECT_EQ(sdk.codeCalls, 4);
    EXPECT_FALSE(anyLineHolds(L"13800000000"));

    using Code = AuthServiceHandler::VerificationCodeResult;
    auto sent = std::make_shared<Code>();
    sent->resultcode = 200;
    sent->identificationCode = L"ident-4711";
    auto refused = std::make_shared<Code>();
    refused->resultcode = 60100;
    refused->resultmsg = L"connection reset";
    AuthServiceHandler::OnSendVerificationCodeForDeviceBinding(device, sent);
    AuthServiceHandler::OnSendVerificationCodeForDeviceBinding(other, refused);
    AuthServiceHandler::OnSendVerificationCodeForLogin(mobile, sent);
    const auto seenEvents = events();
    ASSERT_EQ(seenEvents.size(), 2u);
    EXPECT_EQ(seenEvents[0].id, 24328);
    EXPECT_EQ(seenEvents[0].text, L"ident-4711");
    EXPECT_EQ(seenEvents[1].id, 24329);
    EXPECT_EQ(seenEvents[1].wparam, 60100);
    EXPECT_EQ(seenEvents[1].text, L"网络异常");
    EXPECT_FALSE(anyLineHolds(L"ident-4711"));
    EXPECT_EQ(qel::pub::requestMgr().GetRequest(mobile), nullptr);
}

}  // namespace
