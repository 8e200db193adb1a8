// The sign-in and device facade: the four sign-ins, sign-out, verification codes, the account's
// authorised and online devices, and the client's own identification. Tokens, passwords and
// private keys are never logged.

#include "parlo/service/auth.h"

#include <memory>
#include <proto/BaseDefine.pb.h>

#include "parlo_base/account_mgr.h"
#include "parlo_base/config_mgr.h"
#include "parlo_clients/authentication.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_net/session_pack_mgr.h"
#include "parlo_services/im/login_service.h"
#include "parlo_services/im/logout_service.h"
#include "parlo_services/im/presence_services.h"
#include "parlo_services/result_codes.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_services/task_pool_mgr.h"

namespace parlo::service {

namespace {

using common::Utils;
using manager::accountMgr;
using manager::configMgr;
using manager::serviceCenterMgr;

// The client's identification, read at each call: it holds the sid and device facts.
std::string clientInfo() {
    return accountMgr.getClientInfo();
}

// The answer to a stored-token sign-in while already signed in: the stored sign-in when the
// caller's values are the stored ones, otherwise a refusal that leaves the sign-in as it is.
std::shared_ptr<result::LoginResult> alreadySignedIn(std::uint32_t userId, const std::string& token,
                                                     const std::string& privateKey) {
    auto answer = std::make_shared<result::LoginResult>();
    const std::uint32_t storedUser = static_cast<std::uint32_t>(accountMgr.getUserId());
    if (userId != storedUser || token != accountMgr.getToken() || privateKey != accountMgr.getPrivateKey()) {
        PARLO_LOG_AS(log::error, "parlo::service::Auth::Authentication") << " userId=" << userId << ","
                                                                         << " _userId=" << storedUser;
        answer->resultcode = RESULT_UNKNOWN_ERROR;
        answer->resultmsg = L"登录令牌已失效，请重新登录";
        return answer;
    }
    answer->resultcode = RESULT_SUCCESS;
    answer->resultmsg = L"当前已登录";
    answer->userNumber = storedUser;
    answer->isNewClient = false;
    answer->deviceId = Utils::toUnicode(clientInfo());
    answer->token = Utils::toUnicode(accountMgr.getToken());
    answer->privateKey = Utils::toUnicode(accountMgr.getPrivateKey());
    answer->bindType = accountMgr.getBindType();
    answer->bindMobile = Utils::toUnicode(accountMgr.getBindMobile());
    answer->bindEmail = Utils::toUnicode(accountMgr.getBindEmail());
    return answer;
}

}  // namespace

Auth& Auth::operator=(const Auth&) = default;
Auth& Auth::operator=(Auth&&) = default;

// Signs in again with an earlier sign-in's token and key, straight on the long connection. The
// account counts as signed in before the service has checked the token; a refused long-connection
// login resets it.
std::uint32_t Auth::Authentication(std::uint32_t userId, const std::wstring& token,
                                   const std::wstring& privateKey, types::IMStatus status,
                                   result::ResultCallback<result::LoginResult> callback) {
    PARLO_LOGI << "uid: " << userId;
    std::uint32_t waiting = 0;
    if (manager::sessionPackMgr.findPackByCmd(proto::CID_Login, waiting)) {
        PARLO_LOGW << "CID_Login exsit in session quque. reqid: " << waiting;
        return waiting;
    }
    const std::string tokenText = Utils::toUTF8(token);
    const std::string keyText = Utils::toUTF8(privateKey);
    if (accountMgr.isAuthenticated() && accountMgr.isOnline()) {
        PARLO_LOGW << "Duplicate logon."
                   << " userId=" << userId << ","
                   << " (int)status=" << static_cast<int>(status) << ",";
        const std::uint32_t reqid = Utils::nextRequestId();
        if (!callback) {
            PARLO_LOGE << " reqid=" << reqid << ","
                       << " callback is nullptr!!";
            return 0;
        }
        auto answer = alreadySignedIn(userId, tokenText, keyText);
        manager::taskPoolMgr.callbackByIM([callback, reqid, answer] { callback(reqid, answer); });
        return reqid;
    }
    accountMgr.setToken(tokenText);
    accountMgr.setUserId(static_cast<std::int32_t>(userId));
    accountMgr.setPrivateKey(keyText);
    accountMgr.setIsNewClient(false);
    accountMgr.setAuthenticated(true);
    // The long-connection login answers under the id it is given, which is the one returned here.
    const std::uint32_t reqid = Utils::nextRequestId();
    serviceCenterMgr.doService<im::LoginService>(callback, reqid, status);
    return reqid;
}

std::uint32_t Auth::LoginWithAccountPwd(const std::wstring& account, const std::wstring& password,
                                        types::IMStatus status,
                                        result::ResultCallback<result::LoginResult> callback) {
    return serviceCenterMgr.doService<authentication::LoginWithAccountPwd>(
        callback, clientInfo(), Utils::toUTF8(account), Utils::toUTF8(password), status);
}

std::uint32_t Auth::LoginWithVerificationCode(const std::wstring& mobile,
                                              const std::wstring& identificationCode,
                                              const std::wstring& verificationCode, types::IMStatus status,
                                              result::ResultCallback<result::LoginResult> callback) {
    return serviceCenterMgr.doService<authentication::LoginWithVerificationCode>(
        callback, Utils::toUTF8(mobile), clientInfo(), Utils::toUTF8(identificationCode),
        Utils::toUTF8(verificationCode), configMgr.getDeviceName(), configMgr.getDeviceVendor(),
        configMgr.getDeviceModel(), status);
}

std::uint32_t Auth::LoginWithDeviceBinding(std::uint32_t userNumber, const std::wstring& identificationCode,
                                           const std::wstring& verificationCode, types::IMStatus status,
                                           result::ResultCallback<result::LoginResult> callback) {
    return serviceCenterMgr.doService<authentication::LoginWithDeviceBinding>(
        callback, userNumber, clientInfo(), Utils::toUTF8(identificationCode),
        Utils::toUTF8(verificationCode), configMgr.getDeviceName(), configMgr.getDeviceVendor(),
        configMgr.getDeviceModel(), status);
}

std::uint32_t Auth::SendVerificationCodeForLogin(
    const std::wstring& mobile, result::ResultCallback<result::VerificationCodeResult> callback) {
    return serviceCenterMgr.doService<authentication::SendVerificationCodeForLogin>(
        callback, Utils::toUTF8(mobile), clientInfo());
}

std::uint32_t Auth::SendVerificationCodeForDeviceBinding(
    std::uint32_t userNumber, std::uint8_t sendType,
    result::ResultCallback<result::VerificationCodeResult> callback) {
    return serviceCenterMgr.doService<authentication::SendVerificationCodeForDeviceBinding>(
        callback, userNumber, clientInfo(), sendType);
}

std::uint32_t Auth::Logout(result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<im::LogoutService>(callback);
}

std::uint32_t Auth::OpenDeviceAuthorized(result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<authentication::OpenDeviceAuthorized>(callback, clientInfo());
}

std::uint32_t Auth::CloseDeviceAuthorized(result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<authentication::CloseDeviceAuthorized>(callback);
}

std::uint32_t Auth::CompleteDeviceInfo(const std::wstring& deviceName, const std::wstring& deviceVendor,
                                       const std::wstring& deviceModel,
                                       result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<authentication::CompleteDeviceInfo>(
        callback, clientInfo(), Utils::toUTF8(deviceName), Utils::toUTF8(deviceVendor),
        Utils::toUTF8(deviceModel));
}

std::uint32_t Auth::GetAuthorizedDevices(result::ResultCallback<result::AuthorizedDevicesResult> callback) {
    return serviceCenterMgr.doService<authentication::GetAuthorizedDevices>(callback);
}

std::uint32_t Auth::RemoveAuthorizedDevice(const std::wstring& deviceId,
                                           result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<authentication::RemoveAuthorizedDevice>(callback, clientInfo(),
                                                                              Utils::toUTF8(deviceId));
}

std::uint32_t Auth::RenameAuthorizedDevice(const std::wstring& clientInfo, const std::wstring& alias,
                                           result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<authentication::RenameAuthorizedDevice>(
        callback, Utils::toUTF8(clientInfo), Utils::toUTF8(alias));
}

std::uint32_t Auth::GetTokenDevices(result::ResultCallback<result::TokenDevicesResult> callback) {
    return serviceCenterMgr.doService<authentication::GetOnlineDevices>(callback);
}

std::uint32_t Auth::KickoutDeviceWithToken(const std::wstring& deviceId,
                                           result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<authentication::KickoutOnlineDevice>(callback, clientInfo(),
                                                                           Utils::toUTF8(deviceId));
}

std::uint32_t Auth::KickoutDevice(types::DeviceType deviceType,
                                  result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<im::KickoutDeviceService>(callback, deviceType);
}

std::wstring Auth::GetClientInfo() {
    return Utils::toUnicode(clientInfo());
}

std::wstring Auth::GetHashKey() {
    return Utils::toUnicode(accountMgr.getHashKeyHex());
}

}  // namespace parlo::service
