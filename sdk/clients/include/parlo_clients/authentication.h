#pragma once

// The authentication service's request classes: the three logins with their salt query, 2516
// fallback and device-password setup, the session's hand-over to the long connection
// (OnAuthResult), the account's devices, the verification codes and the privacy settings.

#include <cstdint>
#include <rpc/AuthenticationService.h>
#include <string>
#include <tuple>
#include <vector>

#include "parlo/service/result/account_results.h"
#include "parlo/types/presence.h"
#include "parlo_clients/service_request.h"

namespace parlo::service::authentication {

namespace rpc = ::pro::ferlo::aas::cross::client::authentication::service;
namespace rpc_shared = ::pro::ferlo::cross::shared::service;

// The server's answer to loginWithAccountPwd asking for the loginWithOriginallyUser fallback.
inline constexpr std::int32_t SERVER_CODE_ORIGINALLY_USER = 2516;

namespace rows {

template <class Method, class Reply, class Record = result::BaseResult>
struct Authentication : MethodTypes<typename Method::pargs, typename Method::presult, Reply, Record> {
    static constexpr const char* service = "ZedorAveruvAuthenticationService";
};

#define PARLO_AUTHENTICATION_METHOD(NAME)                            \
    struct NAME##Method {                                            \
        using pargs = rpc::AuthenticationService_##NAME##_pargs;     \
        using presult = rpc::AuthenticationService_##NAME##_presult; \
    }
PARLO_AUTHENTICATION_METHOD(accessLoginWithAccountPwd);
PARLO_AUTHENTICATION_METHOD(loginWithAccountPwd);
PARLO_AUTHENTICATION_METHOD(loginWithOriginallyUser);
PARLO_AUTHENTICATION_METHOD(loginWithDeviceBinding);
PARLO_AUTHENTICATION_METHOD(loginWithVerificationCode);
PARLO_AUTHENTICATION_METHOD(setupDeivcePwd);
PARLO_AUTHENTICATION_METHOD(logout);
PARLO_AUTHENTICATION_METHOD(validationToken);
PARLO_AUTHENTICATION_METHOD(closeDeviceAuthorized);
PARLO_AUTHENTICATION_METHOD(openDeviceAuthorized);
PARLO_AUTHENTICATION_METHOD(getAuthorizedDevices);
PARLO_AUTHENTICATION_METHOD(removeAuthorizedDevice);
PARLO_AUTHENTICATION_METHOD(renameAuthorizedDevice);
PARLO_AUTHENTICATION_METHOD(getOnlineDevices);
PARLO_AUTHENTICATION_METHOD(kickoutOnlineDevice);
PARLO_AUTHENTICATION_METHOD(completeDeviceInfo);
PARLO_AUTHENTICATION_METHOD(sendVerificationCodeForLogin);
PARLO_AUTHENTICATION_METHOD(sendVerificationCodeForDeviceBinding);
PARLO_AUTHENTICATION_METHOD(getUserPrivacy);
PARLO_AUTHENTICATION_METHOD(editUserPrivacy);
#undef PARLO_AUTHENTICATION_METHOD

// Logins and their inner exchanges.

struct AccessLoginWithAccountPwd : Authentication<accessLoginWithAccountPwdMethod, rpc::AccessLoginResult> {
    static constexpr const char* method = "accessLoginWithAccountPwd";
    static constexpr auto arguments =
        std::tuple{argument(&Args::clientInfo, "clientInfo"), argument(&Args::account, "account")};
    static constexpr bool logsOnly = true;
};

struct LoginWithAccountPwd : Authentication<loginWithAccountPwdMethod, rpc::LoginResult> {
    static constexpr const char* method = "loginWithAccountPwd";
    static constexpr auto arguments =
        std::tuple{argument(&Args::clientInfo, "clientInfo"), argument(&Args::account, "account"),
                   argument(&Args::password, "password", unlogged)};
    static constexpr bool logsOnly = true;  // the login completion answers instead
};

struct LoginWithOriginallyUser : Authentication<loginWithOriginallyUserMethod, rpc::LoginResult> {
    static constexpr const char* method = "loginWithOriginallyUser";
    static constexpr auto arguments =
        std::tuple{argument(&Args::clientInfo, "clientInfo"), argument(&Args::account, "account"),
                   argument(&Args::password, "password", unlogged)};
    static constexpr bool logsOnly = true;
};

struct LoginWithDeviceBinding : Authentication<loginWithDeviceBindingMethod, rpc::LoginResult> {
    static constexpr const char* method = "loginWithDeviceBinding";
    static constexpr auto arguments =
        std::tuple{argument<std::uint32_t>(&Args::userNumber, "userNumber"),
                   argument(&Args::clientInfo, "clientInfo"),
                   argument(&Args::identificationCode, "identificationCode"),
                   argument(&Args::verificationCode, "verificationCode", unlogged),
                   argument(&Args::deviceName, "deviceName"),
                   argument(&Args::deviceVendor, "deviceVendor"),
                   argument(&Args::deviceModel, "deviceModel")};
    static constexpr bool logsOnly = true;
};

struct LoginWithVerificationCode : Authentication<loginWithVerificationCodeMethod, rpc::LoginResult> {
    static constexpr const char* method = "loginWithVerificationCode";
    static constexpr auto arguments =
        std::tuple{argument(&Args::mobile, "mobile"),
                   argument(&Args::clientInfo, "clientInfo"),
                   argument(&Args::identificationCode, "identificationCode"),
                   argument(&Args::verificationCode, "verificationCode", unlogged),
                   argument(&Args::deviceName, "deviceName"),
                   argument(&Args::deviceVendor, "deviceVendor"),
                   argument(&Args::deviceModel, "deviceModel")};
    static constexpr bool logsOnly = true;
};

struct SetupDeivcePwd : Authentication<setupDeivcePwdMethod, rpc_shared::Result> {
    static constexpr const char* method = "setupDeivcePwd";
    static constexpr auto arguments = std::tuple{argument(&Args::devicePwd, "devicePwd", unlogged)};
    static constexpr bool logsOnly = true;
};

struct Logout : Authentication<logoutMethod, rpc_shared::Result> {
    static constexpr const char* method = "logout";
    static constexpr std::tuple<> arguments{};
};

struct ValidationToken : Authentication<validationTokenMethod, rpc_shared::Result> {
    static constexpr const char* method = "validationToken";
    static constexpr std::tuple<> arguments{};
    static constexpr bool logsOnly = true;
};

// Devices.

struct CloseDeviceAuthorized : Authentication<closeDeviceAuthorizedMethod, rpc_shared::Result> {
    static constexpr const char* method = "closeDeviceAuthorized";
    static constexpr std::tuple<> arguments{};
};

struct OpenDeviceAuthorized : Authentication<openDeviceAuthorizedMethod, rpc_shared::Result> {
    static constexpr const char* method = "openDeviceAuthorized";
    static constexpr auto arguments = std::tuple{argument(&Args::clientInfo, "clientInfo")};
};

struct GetAuthorizedDevices : Authentication<getAuthorizedDevicesMethod, rpc::AuthorizedDevicesResult,
                                             result::AuthorizedDevicesResult> {
    static constexpr const char* method = "getAuthorizedDevices";
    static constexpr std::tuple<> arguments{};
    static void fill(Record& record, const Reply& reply);
};

struct RemoveAuthorizedDevice : Authentication<removeAuthorizedDeviceMethod, rpc_shared::Result> {
    static constexpr const char* method = "removeAuthorizedDevice";
    static constexpr auto arguments =
        std::tuple{argument(&Args::clientInfo, "clientInfo"), argument(&Args::deviceId, "deviceId", shown)};
};

struct RenameAuthorizedDevice : Authentication<renameAuthorizedDeviceMethod, rpc_shared::Result> {
    static constexpr const char* method = "renameAuthorizedDevice";
    static constexpr auto arguments =
        std::tuple{argument(&Args::clientInfo, "clientInfo"), argument(&Args::deviceAlias, "deviceAlias")};
};

struct GetOnlineDevices
    : Authentication<getOnlineDevicesMethod, rpc::OnlineDevicesResult, result::TokenDevicesResult> {
    static constexpr const char* method = "getOnlineDevices";
    static constexpr std::tuple<> arguments{};
    static void fill(Record& record, const Reply& reply);
};

struct KickoutOnlineDevice : Authentication<kickoutOnlineDeviceMethod, rpc_shared::Result> {
    static constexpr const char* method = "kickoutOnlineDevice";
    static constexpr auto arguments =
        std::tuple{argument(&Args::clientInfo, "clientInfo"), argument(&Args::deviceId, "deviceId", shown)};
};

struct CompleteDeviceInfo : Authentication<completeDeviceInfoMethod, rpc_shared::Result> {
    static constexpr const char* method = "completeDeviceInfo";
    static constexpr auto arguments = std::tuple{
        argument(&Args::clientInfo, "clientInfo"), argument(&Args::deviceName, "deviceName"),
        argument(&Args::deviceVendor, "deviceVendor"), argument(&Args::deviceModel, "deviceModel")};
};

// Verification codes and privacy.

struct SendVerificationCodeForLogin
    : Authentication<sendVerificationCodeForLoginMethod, rpc::VerificationCodeResult,
                     result::VerificationCodeResult> {
    static constexpr const char* method = "sendVerificationCodeForLogin";
    static constexpr auto arguments =
        std::tuple{argument(&Args::mobile, "mobile"), argument(&Args::clientInfo, "clientInfo")};
    static void fill(Record& record, const Reply& reply);
};

struct SendVerificationCodeForDeviceBinding
    : Authentication<sendVerificationCodeForDeviceBindingMethod, rpc::DeviceBindingCodeResult,
                     result::VerificationCodeResult> {
    static constexpr const char* method = "sendVerificationCodeForDeviceBinding";
    static constexpr auto arguments = std::tuple{argument<std::uint32_t>(&Args::userNumber, "userNumber"),
                                                 argument(&Args::clientInfo, "clientInfo"),
                                                 argument<std::uint8_t>(&Args::useSendType, "useSendType")};
    static void fill(Record& record, const Reply& reply);
};

struct GetUserPrivacy : Authentication<getUserPrivacyMethod, rpc::UserPrivacyResult> {
    static constexpr const char* method = "getUserPrivacy";
    static constexpr std::tuple<> arguments{};
    static constexpr bool logsOnly = true;
};

struct EditUserPrivacy : Authentication<editUserPrivacyMethod, rpc_shared::Result> {
    static constexpr const char* method = "editUserPrivacy";
    static constexpr auto arguments = std::tuple{argument(&Args::privacys, "privacys", unlogged)};
    static constexpr bool logsOnly = true;
};

}  // namespace rows

// The shared completion of the three logins, on the login's worker. Code 200 (and the request
// not cancelled) stores the session in AccountMgr, starts the device-password setup when
// `devicePassword` is given and hands the caller's callback to the long-connection login under
// `reqid`; anything else leaves the account signed out and answers the callback once, a
// cancelled request with 60002. The id of what it started, else `reqid`.
std::uint32_t OnAuthResult(const rpc::LoginResult& reply, std::uint32_t reqid, types::IMStatus status,
                           const std::string& devicePassword = {});

// A login class: its arguments, then the presence status the long-connection login asks for.
template <class Row, bool logsStatus>
class LoginRequest : public ServiceRequest<Row> {
protected:
    template <class... Params>
    std::uint32_t startLogin(const types::IMStatus& wanted, const Params&... params) {
        status = wanted;
        return this->start(logsStatus
                               ? " (int)status=" + std::to_string(static_cast<std::int32_t>(wanted)) + ","
                               : std::string(),
                           params...);
    }

    void onCompleted(typename Row::Reply& completed) override {
        this->logCompleted(completed);
        OnAuthResult(completed, this->getReqid(), status);
    }

    types::IMStatus status = types::IMStatus::Offline;
};

class AccessLoginWithAccountPwd final : public ServiceRequest<rows::AccessLoginWithAccountPwd> {
public:
    static Reply doServiceBlock(const std::string& clientInfo, const std::string& account) {
        return runBlock<AccessLoginWithAccountPwd>(clientInfo, account);
    }
};

class LoginWithOriginallyUser final : public ServiceRequest<rows::LoginWithOriginallyUser> {
public:
    static Reply doServiceBlock(const std::string& clientInfo, const std::string& account,
                                const std::string& password) {
        return runBlock<LoginWithOriginallyUser>(clientInfo, account, password);
    }
};

// The password login: the salt query, the digest in place of the password, on 2516 the
// fallback, then the login completion with the device password when the server asks for one.
class LoginWithAccountPwd final : public LoginRequest<rows::LoginWithAccountPwd, true> {
public:
    std::uint32_t doService(const std::string& clientInfo, const std::string& account,
                            const std::string& password, const types::IMStatus& status) {
        return startLogin(status, clientInfo, account, password);
    }

    // H(H(H(password + salt)) + challenge), H being MD5 in 32 upper-case hex digits.
    virtual std::string makePasswordDigest(const std::string& password, const std::string& salt,
                                           const std::string& challenge);

    void onServiceThread() override;
    void onCompleted(Reply& completed) override;

private:
    // The 2516 fallback's reply, or 60101 when the originally-user key is unusable.
    Reply loginAsOriginallyUser();

    std::string digest;
};

class LoginWithDeviceBinding final : public LoginRequest<rows::LoginWithDeviceBinding, true> {
public:
    std::uint32_t doService(const std::uint32_t& userNumber, const std::string& clientInfo,
                            const std::string& identificationCode, const std::string& verificationCode,
                            const std::string& deviceName, const std::string& deviceVendor,
                            const std::string& deviceModel, const types::IMStatus& status) {
        return startLogin(status, userNumber, clientInfo, identificationCode, verificationCode, deviceName,
                          deviceVendor, deviceModel);
    }
};

class LoginWithVerificationCode final : public LoginRequest<rows::LoginWithVerificationCode, false> {
public:
    std::uint32_t doService(const std::string& mobile, const std::string& clientInfo,
                            const std::string& identificationCode, const std::string& verificationCode,
                            const std::string& deviceName, const std::string& deviceVendor,
                            const std::string& deviceModel, const types::IMStatus& status) {
        return startLogin(status, mobile, clientInfo, identificationCode, verificationCode, deviceName,
                          deviceVendor, deviceModel);
    }
};

class SetupDeivcePwd final : public ServiceRequest<rows::SetupDeivcePwd> {};
class Logout final : public ServiceRequest<rows::Logout> {};
class ValidationToken final : public ServiceRequest<rows::ValidationToken> {};
class CloseDeviceAuthorized final : public ServiceRequest<rows::CloseDeviceAuthorized> {};
class OpenDeviceAuthorized final : public ServiceRequest<rows::OpenDeviceAuthorized> {};
class GetAuthorizedDevices final : public ServiceRequest<rows::GetAuthorizedDevices> {};
class RemoveAuthorizedDevice final : public ServiceRequest<rows::RemoveAuthorizedDevice> {};
class RenameAuthorizedDevice final : public ServiceRequest<rows::RenameAuthorizedDevice> {};
class GetOnlineDevices final : public ServiceRequest<rows::GetOnlineDevices> {};
class KickoutOnlineDevice final : public ServiceRequest<rows::KickoutOnlineDevice> {};
class CompleteDeviceInfo final : public ServiceRequest<rows::CompleteDeviceInfo> {};
class SendVerificationCodeForLogin final : public ServiceRequest<rows::SendVerificationCodeForLogin> {};
class SendVerificationCodeForDeviceBinding final
    : public ServiceRequest<rows::SendVerificationCodeForDeviceBinding> {};
class GetUserPrivacy final : public ServiceRequest<rows::GetUserPrivacy> {};
class EditUserPrivacy final : public ServiceRequest<rows::EditUserPrivacy> {};

}  // namespace parlo::service::authentication

namespace parlo::service {

extern template class ServiceRequest<authentication::rows::AccessLoginWithAccountPwd>;
extern template class ServiceRequest<authentication::rows::LoginWithAccountPwd>;
extern template class ServiceRequest<authentication::rows::LoginWithOriginallyUser>;
extern template class ServiceRequest<authentication::rows::LoginWithDeviceBinding>;
extern template class ServiceRequest<authentication::rows::LoginWithVerificationCode>;
extern template class ServiceRequest<authentication::rows::SetupDeivcePwd>;
extern template class ServiceRequest<authentication::rows::Logout>;
extern template class ServiceRequest<authentication::rows::ValidationToken>;
extern template class ServiceRequest<authentication::rows::CloseDeviceAuthorized>;
extern template class ServiceRequest<authentication::rows::OpenDeviceAuthorized>;
extern template class ServiceRequest<authentication::rows::GetAuthorizedDevices>;
extern template class ServiceRequest<authentication::rows::RemoveAuthorizedDevice>;
extern template class ServiceRequest<authentication::rows::RenameAuthorizedDevice>;
extern template class ServiceRequest<authentication::rows::GetOnlineDevices>;
extern template class ServiceRequest<authentication::rows::KickoutOnlineDevice>;
extern template class ServiceRequest<authentication::rows::CompleteDeviceInfo>;
extern template class ServiceRequest<authentication::rows::SendVerificationCodeForLogin>;
extern template class ServiceRequest<authentication::rows::SendVerificationCodeForDeviceBinding>;
extern template class ServiceRequest<authentication::rows::GetUserPrivacy>;
extern template class ServiceRequest<authentication::rows::EditUserPrivacy>;

}  // namespace parlo::service
