#pragma once

// The user service's account requests: registration, the forgotten-password reset, the password
// change, the identification check, and binding an account to the signed-in user with the reads
// of binding information. Each step hands its answer (identification code, commit key, user
// number) to the application, which carries it into the next call: no state is kept here.
// Passwords arrive already encrypted by the caller and are sent as given.

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "parlo/service/result/user_results.h"
#include "parlo_clients/user_service_row.h"

namespace parlo::service::user {

namespace rows {

PARLO_USER_METHOD(sendVerificationCodeForReg);
PARLO_USER_METHOD(checkVerificationCodeForReg);
PARLO_USER_METHOD(setPwdForReg);
PARLO_USER_METHOD(userRegister);
PARLO_USER_METHOD(sendVerificationCodeForResetPwd);
PARLO_USER_METHOD(checkVerificationCodeForResetPwd);
PARLO_USER_METHOD(resetPwd);
PARLO_USER_METHOD(updatePassword);
PARLO_USER_METHOD(userAuthentication);
PARLO_USER_METHOD(validatePwdForAccountBinding);
PARLO_USER_METHOD(sendVerificationCodeForAccountBinding);
PARLO_USER_METHOD(accountBinding);
PARLO_USER_METHOD(accountBindingWithDevice);
PARLO_USER_METHOD(getUserBindingInfo);
PARLO_USER_METHOD(getUserBindingInfos);

// Registration and reset.

struct SendVerificationCodeForReg
    : User<sendVerificationCodeForRegMethod, rpc::VerificationResult, result::VerificationResult> {
    static constexpr const char* method = "sendVerificationCodeForReg";
    static constexpr auto arguments =
        std::tuple{argument(&Args::account, "account"), argument(&Args::clientInfo, "clientInfo"),
                   argument(&Args::sid, "sid", shown)};
    static void fill(Record& record, const Reply& reply);
};

struct CheckVerificationCodeForReg
    : User<checkVerificationCodeForRegMethod, rpc::CheckVerificationResult, result::CheckVerificationResult> {
    static constexpr const char* method = "checkVerificationCodeForReg";
    static constexpr auto arguments =
        std::tuple{argument(&Args::account, "account"), argument(&Args::clientInfo, "clientInfo"),
                   argument(&Args::identificationCode, "identificationCode"),
                   argument(&Args::verificationCode, "verificationCode", unlogged)};
    static void fill(Record& record, const Reply& reply);
};

struct SetPwdForReg : User<setPwdForRegMethod, rpc::SetPwdResult, result::SetPwdResult> {
    static constexpr const char* method = "setPwdForReg";
    static constexpr auto arguments = std::tuple{argument(&Args::account, "account"),
                                                 argument(&Args::clientInfo, "clientInfo"),
                                                 argument(&Args::commitKey, "commitKey", unlogged),
                                                 argument<std::uint32_t>(&Args::userNumber, "userNumber"),
                                                 argument(&Args::userName, "userName"),
                                                 argument(&Args::password, "password", unlogged),
                                                 argument(&Args::sid, "sid", shown),
                                                 argument(&Args::deviceName, "deviceName"),
                                                 argument(&Args::deviceVendor, "deviceVendor"),
                                                 argument(&Args::deviceModel, "deviceModel")};
    static void fill(Record& record, const Reply& reply);
};

struct UserRegister : User<userRegisterMethod, rpc::RegisterResult, result::RegisterResult> {
    static constexpr const char* method = "userRegister";
    static constexpr auto arguments =
        std::tuple{argument(&Args::account, "account"),
                   argument(&Args::clientInfo, "clientInfo"),
                   argument(&Args::commitKey, "commitKey", unlogged),
                   argument(&Args::userName, "userName"),
                   argument(&Args::password, "password", unlogged),
                   argument(&Args::identificationCode, "identificationCode"),
                   argument(&Args::verificationCode, "verificationCode", unlogged),
                   argument(&Args::sid, "sid", shown)};
    static void fill(Record& record, const Reply& reply);
};

struct SendVerificationCodeForResetPwd
    : User<sendVerificationCodeForResetPwdMethod, rpc::VerificationResult, result::VerificationResult> {
    static constexpr const char* method = "sendVerificationCodeForResetPwd";
    static constexpr auto arguments =
        std::tuple{argument(&Args::account, "account"), argument(&Args::clientInfo, "clientInfo")};
    static void fill(Record& record, const Reply& reply);
};

struct CheckVerificationCodeForResetPwd
    : User<checkVerificationCodeForResetPwdMethod, rpc::CheckVerificationResult,
           result::CheckVerificationResult> {
    static constexpr const char* method = "checkVerificationCodeForResetPwd";
    static constexpr auto arguments =
        std::tuple{argument(&Args::account, "account"), argument(&Args::clientInfo, "clientInfo"),
                   argument(&Args::identificationCode, "identificationCode"),
                   argument(&Args::verificationCode, "verificationCode", unlogged)};
    static void fill(Record& record, const Reply& reply);
};

struct ResetPwd : User<resetPwdMethod, rpc_shared::Result> {
    static constexpr const char* method = "resetPwd";
    static constexpr auto arguments = std::tuple{argument(&Args::account, "account"),
                                                 argument(&Args::clientInfo, "clientInfo"),
                                                 argument(&Args::commitKey, "commitKey", unlogged),
                                                 argument<std::uint32_t>(&Args::userNumber, "userNumber"),
                                                 argument(&Args::password, "password", unlogged),
                                                 argument(&Args::deviceName, "deviceName"),
                                                 argument(&Args::deviceVendor, "deviceVendor"),
                                                 argument(&Args::deviceModel, "deviceModel")};
};

struct UpdatePassword : User<updatePasswordMethod, rpc_shared::Result> {
    static constexpr const char* method = "updatePassword";
    static constexpr auto arguments = std::tuple{argument(&Args::originalpwd, "originalpwd", unlogged),
                                                 argument(&Args::newpwd, "newpwd", unlogged)};
};

struct UserAuthentication
    : User<userAuthenticationMethod, rpc::UserAuthenticationResult, result::UserAuthenticationResult> {
    static constexpr const char* method = "userAuthentication";
    static constexpr auto arguments =
        std::tuple{argument(&Args::identificationNumber, "identificationNumber"),
                   argument(&Args::clientInfo, "clientInfo")};
    static void fill(Record& record, const Reply& reply);
};

// Binding an account to the signed-in user, and the binding reads.

struct ValidatePwdForAccountBinding
    : User<validatePwdForAccountBindingMethod, rpc::ValidatePwdResult, result::ValidatePwdResult> {
    static constexpr const char* method = "validatePwdForAccountBinding";
    static constexpr auto arguments = std::tuple{argument(&Args::password, "password", unlogged)};
    static void fill(Record& record, const Reply& reply);
};

struct SendVerificationCodeForAccountBinding
    : User<sendVerificationCodeForAccountBindingMethod, rpc::SendVerificationCodeResult,
           result::VerificationResult> {
    static constexpr const char* method = "sendVerificationCodeForAccountBinding";
    static constexpr auto arguments =
        std::tuple{argument(&Args::account, "account"), argument(&Args::commitKey, "commitKey", unlogged)};
    static void fill(Record& record, const Reply& reply);
};

struct AccountBinding : User<accountBindingMethod, rpc_shared::Result> {
    static constexpr const char* method = "accountBinding";
    static constexpr auto arguments = std::tuple{
        argument(&Args::account, "account"), argument(&Args::verificationCode, "verificationCode", unlogged),
        argument(&Args::identificationCode, "identificationCode")};
};

struct AccountBindingWithDevice : User<accountBindingWithDeviceMethod, rpc_shared::Result> {
    static constexpr const char* method = "accountBindingWithDevice";
    static constexpr auto arguments =
        std::tuple{argument(&Args::account, "account"),
                   argument(&Args::verificationCode, "verificationCode", unlogged),
                   argument(&Args::identificationCode, "identificationCode"),
                   argument(&Args::deviceName, "deviceName"),
                   argument(&Args::deviceVendor, "deviceVendor"),
                   argument(&Args::deviceModel, "deviceModel"),
                   argument(&Args::clientInfo, "clientInfo")};
};

struct GetUserBindingInfo
    : User<getUserBindingInfoMethod, rpc::UserBindingInfoResult, result::UserBindingInfoResult> {
    static constexpr const char* method = "getUserBindingInfo";
    static constexpr auto arguments =
        std::tuple{argument<std::uint32_t>(&Args::reqUserNumber, "reqUserNumber")};
    static void fill(Record& record, const Reply& reply);
};

// The numbers stay out of the log line: only the reqid is written.
struct GetUserBindingInfos
    : User<getUserBindingInfosMethod, rpc::UserBindingInfosResult, result::UserBindingInfosResult> {
    static constexpr const char* method = "getUserBindingInfos";
    static constexpr auto arguments = std::tuple{argument(&Args::reqUserNumbers, "reqUserNumbers", unlogged)};
    static void fill(Record& record, const Reply& reply);
};

}  // namespace rows

class SendVerificationCodeForReg final : public ServiceRequest<rows::SendVerificationCodeForReg> {};
class CheckVerificationCodeForReg final : public ServiceRequest<rows::CheckVerificationCodeForReg> {};
class SetPwdForReg final : public ServiceRequest<rows::SetPwdForReg> {};
class UserRegister final : public ServiceRequest<rows::UserRegister> {};
class SendVerificationCodeForResetPwd final : public ServiceRequest<rows::SendVerificationCodeForResetPwd> {};
class CheckVerificationCodeForResetPwd final : public ServiceRequest<rows::CheckVerificationCodeForResetPwd> {
};
class ResetPwd final : public ServiceRequest<rows::ResetPwd> {};
class UpdatePassword final : public ServiceRequest<rows::UpdatePassword> {};
class UserAuthentication final : public ServiceRequest<rows::UserAuthentication> {};
class ValidatePwdForAccountBinding final : public ServiceRequest<rows::ValidatePwdForAccountBinding> {};
class SendVerificationCodeForAccountBinding final
    : public ServiceRequest<rows::SendVerificationCodeForAccountBinding> {};
class AccountBinding final : public ServiceRequest<rows::AccountBinding> {};
class AccountBindingWithDevice final : public ServiceRequest<rows::AccountBindingWithDevice> {};
class GetUserBindingInfo final : public ServiceRequest<rows::GetUserBindingInfo> {};
class GetUserBindingInfos final : public ServiceRequest<rows::GetUserBindingInfos> {};

}  // namespace parlo::service::user

namespace parlo::service {

extern template class ServiceRequest<user::rows::SendVerificationCodeForReg>;
extern template class ServiceRequest<user::rows::CheckVerificationCodeForReg>;
extern template class ServiceRequest<user::rows::SetPwdForReg>;
extern template class ServiceRequest<user::rows::UserRegister>;
extern template class ServiceRequest<user::rows::SendVerificationCodeForResetPwd>;
extern template class ServiceRequest<user::rows::CheckVerificationCodeForResetPwd>;
extern template class ServiceRequest<user::rows::ResetPwd>;
extern template class ServiceRequest<user::rows::UpdatePassword>;
extern template class ServiceRequest<user::rows::UserAuthentication>;
extern template class ServiceRequest<user::rows::ValidatePwdForAccountBinding>;
extern template class ServiceRequest<user::rows::SendVerificationCodeForAccountBinding>;
extern template class ServiceRequest<user::rows::AccountBinding>;
extern template class ServiceRequest<user::rows::AccountBindingWithDevice>;
extern template class ServiceRequest<user::rows::GetUserBindingInfo>;
extern template class ServiceRequest<user::rows::GetUserBindingInfos>;

}  // namespace parlo::service
