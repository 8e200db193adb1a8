#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "parlo/export.h"
#include "parlo/service/callback.h"
#include "parlo/service/result/base_result.h"
#include "parlo/service/result/block_results.h"
#include "parlo/service/result/user_results.h"
#include "parlo/types/contact_enums.h"

namespace parlo::service {

// Registration, password reset and change, account binding, the own profile and the public
// profiles of users. Passwords are given in plain text and sent encrypted. The Block functions
// answer from the local data on the caller's thread; the rest return a request id (0 when
// refused) and answer once on an SDK thread.
class PARLO_API User {
public:
    User() = default;
    User(const User&) = default;
    User(User&&) = default;
    User& operator=(const User&);
    User& operator=(User&&);

    // Registration.
    static std::uint32_t SendVerificationCodeForReg(
        const std::wstring& account, result::ResultCallback<result::VerificationResult> callback);
    static std::uint32_t CheckVerificationCodeForReg(
        const std::wstring& account, const std::wstring& identificationCode,
        const std::wstring& verificationCode,
        result::ResultCallback<result::CheckVerificationResult> callback);
    static std::uint32_t SetPwdForReg(const std::wstring& account, const std::wstring& commitKey,
                                      std::uint32_t userNumber, const std::wstring& userName,
                                      const std::wstring& password,
                                      result::ResultCallback<result::SetPwdResult> callback);
    static std::uint32_t UserRegister(const std::wstring& account, const std::wstring& commitKey,
                                      const std::wstring& userName, const std::wstring& password,
                                      const std::wstring& identificationCode,
                                      const std::wstring& verificationCode,
                                      result::ResultCallback<result::RegisterResult> callback);

    // Password reset and change.
    static std::uint32_t SendVerificationCodeForResetPwd(
        const std::wstring& account, result::ResultCallback<result::VerificationResult> callback);
    static std::uint32_t CheckVerificationCodeForResetPwd(
        const std::wstring& account, const std::wstring& identificationCode,
        const std::wstring& verificationCode,
        result::ResultCallback<result::CheckVerificationResult> callback);
    static std::uint32_t ResetPwd(const std::wstring& account, const std::wstring& commitKey,
                                  std::uint32_t userNumber, const std::wstring& password,
                                  result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t UpdatePassword(const std::wstring& originalpwd, const std::wstring& newpwd,
                                        result::ResultCallback<result::BaseResult> callback);

    // Account binding.
    static std::uint32_t ValidatePwdForAccountBinding(
        const std::wstring& password, result::ResultCallback<result::ValidatePwdResult> callback);
    static std::uint32_t SendVerificationCodeForAccountBinding(
        const std::wstring& account, const std::wstring& commitKey,
        result::ResultCallback<result::VerificationResult> callback);
    static std::uint32_t AccountBinding(const std::wstring& account, const std::wstring& verificationCode,
                                        const std::wstring& identificationCode,
                                        result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t AccountBindingWithDevice(const std::wstring& account,
                                                  const std::wstring& verificationCode,
                                                  const std::wstring& identificationCode,
                                                  result::ResultCallback<result::BaseResult> callback);

    // The own profile.
    static std::uint32_t EditAvatar(const std::wstring& avatar,
                                    result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t EditUserInfo(const std::wstring& nickName, const std::wstring& personalSignature,
                                      types::Sex sex, const std::wstring& homeTelephone,
                                      const std::wstring& birthday, const std::wstring& personalIntro,
                                      result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t GetUserInfo(result::ResultCallback<result::UserInfoResult> callback);
    static std::shared_ptr<result::UserInfoResultBlock> GetUserInfoBlock();

    // Other users.
    static std::uint32_t GetPublicInfo(std::uint32_t reqUserNumber,
                                       result::ResultCallback<result::PublicInfoResult> callback);
    static std::shared_ptr<result::PublicInfoResultBlock> GetPublicInfoBlock(std::uint32_t reqUserNumber);
    static std::uint32_t GetPublicInfos(const std::list<std::uint32_t>& reqUserNumbers,
                                        result::ResultCallback<result::PublicInfosResult> callback);
    static std::shared_ptr<result::PublicInfosResultBlock> GetPublicInfosBlock(
        const std::list<std::uint32_t>& reqUserNumbers);
    static std::uint32_t GetUserBindingInfo(std::uint32_t reqUserNumber,
                                            result::ResultCallback<result::UserBindingInfoResult> callback);
    static std::uint32_t GetUserBindingInfos(const std::list<std::uint32_t>& reqUserNumbers,
                                             result::ResultCallback<result::UserBindingInfosResult> callback);
};

}  // namespace parlo::service
