#pragma once

#include <cstdint>
#include <memory>
#include <parlo/service/result/base_result.h>
#include <parlo/service/result/config_results.h>
#include <parlo/service/result/user_results.h>

namespace qel::pub {

// The result handlers of the user facade, one per asynchronous operation, in the result-handler
// frame. The information answers write the user list and the signed-in user's record; the
// account answers (user_account_results.cpp) post one event each and store nothing. A text an
// event carries is a new string object held by the payload.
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

    static void OnSendVerificationCodeForReg(std::uint32_t reqid, std::shared_ptr<VerificationResult> result);
    static void OnCheckVerificationCodeForReg(std::uint32_t reqid,
                                              std::shared_ptr<CheckVerificationResult> result);
    static void OnSetPwdForReg(std::uint32_t reqid, std::shared_ptr<SetPwdResult> result);
    static void OnUserRegister(std::uint32_t reqid, std::shared_ptr<RegisterResult> result);
    static void OnGetUserInfo(std::uint32_t reqid, std::shared_ptr<UserInfoResult> result);
    // The user number (filed first) names the user; the own number stores nothing.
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
    static void OnValidatePwdForAccountBinding(std::uint32_t reqid,
                                               std::shared_ptr<ValidatePwdResult> result);
    static void OnSendVerificationCodeForAccountBinding(std::uint32_t reqid,
                                                        std::shared_ptr<VerificationResult> result);
    static void OnAccountBinding(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnAccountBindingWithDevice(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    // 24309 / 24310: the number's text (wparam) and the mobile text (lparam) are held by the
    // payload's shared pointers and go with it; the e-mail or the service's text is obj1.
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
