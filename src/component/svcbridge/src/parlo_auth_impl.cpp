#include "svcbridge/parlo_auth_impl.h"

#include "interface/log_interface.h"
#include "interface/statebank_wrapper.h"
#include "svcbridge/auth_service_handler.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/im_server.h"
#include "svcbridge/login_request.h"
#include "svcbridge/request_mgr.h"
#include "svcbridge/version_check.h"
#include "winport/profile.h"

namespace qel::pub {
namespace {

using parlo::types::IMStatus;

// The host's presence for "offline", which no login may ask for.
constexpr int32_t kHostOffline = 4;
constexpr std::size_t kProfileBuffer = 255;

// The host's presence 0-5 as the SDK's; anything unknown signs in online.
IMStatus SdkPresence(int32_t hostStatus) {
    switch (hostStatus) {
        case 1:
            return IMStatus::Busy;
        case 2:
            return IMStatus::Away;
        case 3:
            return IMStatus::Hidden;
        case 5:
            return static_cast<IMStatus>(5);
        default:
            return IMStatus::Online;
    }
}

// im_addr/im_port of web_srv.ini when both are set, else the global data's "im_server" URL;
// nothing (logged) when neither names a server.
std::optional<ImServer> ChooseImServer() {
    BridgeState& state = bridgeState();
    qel::kx::imain* host = state.host;
    const wchar_t* dataDir = host ? host->get_path(qel::kx::path_data) : nullptr;
    const std::wstring webSrv = std::wstring(dataDir ? dataDir : L"") + L"web_srv.ini";
    ImServer configured{
        winport::get_profile_string(L"client_data_config", L"im_addr", L"", webSrv, kProfileBuffer),
        winport::get_profile_int(L"client_data_config", L"im_port", 0, webSrv)};
    if (!configured.host.empty() && configured.port != 0) return configured;

    qel::kx::statebank_wrapper* globalData = state.globalData;
    const std::wstring url =
        globalData ? globalData->web_srv_ini_op.get_ent_url_config(L"im_server", L"") : std::wstring();
    if (url.empty()) {
        QEL_LOG_INFO(L"ParloAuthImpl::LoginWithAccountPwd(): url[im_server] empty");
        return std::nullopt;
    }
    auto parsed = ParseImServer(url);
    if (!parsed) QEL_LOG_INFO(L"ParloAuthImpl::LoginWithAccountPwd(): url[im_server] port is not exist");
    return parsed;
}

struct StoredLogin {
    uint32_t userId = 0;
    std::wstring token;
    std::wstring privateKey;
};

// The signed-in user's id, token and private key, each read under the user manager's lock.
StoredLogin ReadStoredLogin() {
    StoredLogin login;
    if (qel::kx::statebank_wrapper* globalData = bridgeState().globalData) {
        login.userId = static_cast<uint32_t>(globalData->user_mgr.get_user_number());
        login.token = globalData->user_mgr.get_token();
        login.privateKey = globalData->user_mgr.get_private_key();
    }
    return login;
}

}  // namespace

std::wstring ParloAuthImpl::GetHashKey() {
    return sdk_.getHashKey();
}

std::wstring ParloAuthImpl::GetClientInfo() {
    return sdk_.getClientInfo();
}

uint32_t ParloAuthImpl::Authentication(int32_t status) {
    if (ForcedUpdateRefuses(L"ParloAuthImpl::Authentication force update!!")) return 0;
    if (status == kHostOffline) {
        QEL_LOG_ERROR(L"no offline status is allowed during landing!!!!");
        return 0;
    }
    BridgeState& state = bridgeState();
    // Test and set in one step: two callers at once cannot both start a login.
    if (state.bIsAuthenticating.exchange(true)) {
        QEL_LOG_DEBUG(L"ParloAuthImpl::Authentication(): now is doing authentication, no again");
        return 0;
    }
    const StoredLogin login = ReadStoredLogin();
    QEL_LOG_INFO(L"ParloAuthImpl::Authentication(): user[%u], status[%d]", login.userId, status);
    const IMStatus presence = SdkPresence(status);
    const int32_t unattended = 0;
    RequestMgr& requests = requestMgr();
    if (const uint32_t open = requests.FindExists(login_request::name, unattended, presence)) return open;
    const uint32_t id = sdk_.authentication(login.userId, login.token, login.privateKey, presence,
                                            AuthServiceHandler::OnLoginResult);
    requests.AddRequest(id, MakeParamList(unattended, presence), login_request::name);
    // No result follows a refusal, so nothing else would ever end this login.
    if (id == 0) {
        state.bIsAuthenticating = false;
        QEL_LOG_ERROR(L"ParloAuthImpl::Authentication(): refused by the SDK");
    }
    return id;
}

uint32_t ParloAuthImpl::LoginWithAccountPwd(const wchar_t* account, const wchar_t* password,
                                            int32_t interactive) {
    QEL_TRACE_SCOPE(L"qel::pub::ParloAuthImpl::LoginWithAccountPwd");
    if (ForcedUpdateRefuses(L"ParloAuthImpl::LoginWithAccountPwd force update!!")) return 0;
    const std::optional<ImServer> server = ChooseImServer();
    if (!server) return 0;
    sdk_.initIMService(server->host, static_cast<uint16_t>(server->port));
    const std::wstring accountText = account ? account : L"";
    BridgeState& state = bridgeState();
    // Kept for the login result handler; the SDK call orders this write before its read.
    state.loginPassword = password ? password : L"";
    const uint32_t id = sdk_.loginWithAccountPwd(accountText, state.loginPassword, IMStatus::Online,
                                                 AuthServiceHandler::OnLoginResult);
    requestMgr().AddRequest(id, MakeParamList(interactive, IMStatus::Online), login_request::name);
    return id;
}

uint32_t ParloAuthImpl::SendVerificationCodeForLogin(const std::wstring& mobile) {
    return requestMgr().DoRequest(sdk_.sendVerificationCodeForLogin,
                                  "parlo::service::Auth::SendVerificationCodeForLogin",
                                  AuthServiceHandler::OnSendVerificationCodeForLogin, mobile);
}

uint32_t ParloAuthImpl::Logout() {
    // Before the request: the disconnection that follows must not look like a network loss.
    bridgeState().bIsLogout = true;
    return requestMgr().DoRequest(sdk_.logout, "parlo::service::Auth::Logout", AuthServiceHandler::OnLogout);
}

uint32_t ParloAuthImpl::LoginWithDeviceBinding(uint32_t userNumber, const std::wstring& identificationCode,
                                               const std::wstring& verificationCode) {
    static const std::string name = "parlo::service::IAuth::LoginWithDeviceBinding";
    RequestMgr& requests = requestMgr();
    if (const uint32_t open =
            requests.FindExists(name, userNumber, identificationCode, verificationCode, IMStatus::Online))
        return open;
    const uint32_t id = sdk_.loginWithDeviceBinding(userNumber, identificationCode, verificationCode,
                                                    IMStatus::Online, AuthServiceHandler::OnLoginResult);
    requests.AddRequest(id, MakeParamList(userNumber, identificationCode, verificationCode, IMStatus::Online),
                        name);
    return id;
}

uint32_t ParloAuthImpl::SendVerificationCodeForDeviceBinding(uint32_t userNumber, uint8_t useSendType) {
    return requestMgr().DoRequest(sdk_.sendVerificationCodeForDeviceBinding,
                                  "parlo::service::Auth::SendVerificationCodeForDeviceBinding",
                                  AuthServiceHandler::OnSendVerificationCodeForDeviceBinding, userNumber,
                                  useSendType);
}

ParloAuthImpl& authFacade() {
    static ParloAuthImpl facade;
    return facade;
}

}  // namespace qel::pub
