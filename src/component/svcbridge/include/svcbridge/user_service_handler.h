#pragma once

#include <cstdint>
#include <memory>
#include <parlo/service/result/base_result.h>
#include <parlo/service/result/config_results.h>
#include <parlo/service/result/user_results.h>

namespace qel::pub {

// The result handlers of the user facade, one per asynchronous operation. Each completes its
// request first; a failure event carries the code as wparam and, where it carries a text, a new
// string object as lparam that travels as the payload's first object.
class UserServiceHandler {
public:
    using BaseResult = parlo::service::result::BaseResult;
    using VerificationResult = parlo::service::result::VerificationResult;
    using CheckVerificationResult = parlo::service::result::CheckVerificationResult;
    using SetPwdResult = parlo::service::result::SetPwdResult;
    using RegisterResult = parlo::service::result::RegisterResult;
    using UserInfoResult = parlo::service::result::UserInfoResult;
    using PublicInfoResult = parlo::service::result::PublicInfoResult;
    using PublicInfosResult = parlo::service::result::PublicInfosResult;
    using ValidatePwdResult = parlo::service::result::ValidatePwdResult;
    using UserBindingInfoResult = parlo::service::result::UserBindingInfoResult;
    using UserBindingInfosResult = parlo::service::result::UserBindingInfosResult;

    // Success: the identification code as lparam text; failure: the account's length is logged.
    static void OnSendVerificationCodeForReg(std::uint32_t reqid, std::shared_ptr<VerificationResult> result);
    // Success: the commit key as lparam text, the user number as the payload's second text.
    static void OnCheckVerificationCodeForReg(std::uint32_t reqid,
                                              std::shared_ptr<CheckVerificationResult> result);
    // Success: the new user number as lparam.
    static void OnSetPwdForReg(std::uint32_t reqid, std::shared_ptr<SetPwdResult> result);
    static void OnUserRegister(std::uint32_t reqid, std::shared_ptr<RegisterResult> result);
    static void OnGetUserInfo(std::uint32_t reqid, std::shared_ptr<UserInfoResult> result);
    // The user number (filed first) as lparam.
    static void OnGetPublicInfo(std::uint32_t reqid, std::shared_ptr<PublicInfoResult> result);
    static void OnGetPublicInfos(std::uint32_t reqid, std::shared_ptr<PublicInfosResult> result);
    static void OnEditUserInfo(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnUpdatePassword(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnSendVerificationCodeForResetPwd(std::uint32_t reqid,
                                                  std::shared_ptr<VerificationResult> result);
    static void OnCheckVerificationCodeForResetPwd(std::uint32_t reqid,
                                                   std::shared_ptr<CheckVerificationResult> result);
    static void OnResetPwd(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnEditAvatar(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    // Success: the commit key as lparam text.
    static void OnValidatePwdForAccountBinding(std::uint32_t reqid,
                                               std::shared_ptr<ValidatePwdResult> result);
    static void OnSendVerificationCodeForAccountBinding(std::uint32_t reqid,
                                                        std::shared_ptr<VerificationResult> result);
    static void OnAccountBinding(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnAccountBindingWithDevice(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnGetUserBindingInfo(std::uint32_t reqid, std::shared_ptr<UserBindingInfoResult> result);
    static void OnGetUserBindingInfos(std::uint32_t reqid, std::shared_ptr<UserBindingInfosResult> result);

    using ConfigsResult = parlo::service::result::ConfigsResult;
    // Stores the configuration items (section = sid, key = URL type, value = URL) in the global
    // data's service settings under their lock: a failure (any code but 200) reloads the files
    // first, a success saves them. Posts 24177 (wparam `bBeforeLogin`, lparam the login's refresh
    // flag) for both; the pre-login answer clears that flag.
    static void SaveConfig(const ConfigsResult& result, bool bBeforeLogin);
};

}  // namespace qel::pub
