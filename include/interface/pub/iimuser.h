#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <parlo/service/result/block_results.h>
#include <string>

#include "interface/interface_base.h"
#include "interface/module_ids.h"
#include "interface/pub/pub_user_info.h"

namespace qel::pub {

// The SDK bridge's user facade ("idll.svcbridge.dll"): the own information and avatar, other
// users' public information, registration, password change and reset, account binding. The
// asynchronous operations return the request's id (0 when refused) and answer by host event;
// the Block operations return the SDK's result. Declaration order is slot order.
class IImUser : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::IImUser;

    // A new, empty information object; its one reference is the caller's.
    virtual bool CreateUserInfo(IPubUserInfo** info) = 0;
    virtual uint32_t SendVerificationCodeForReg(const std::wstring& account) = 0;
    virtual uint32_t CheckVerificationCodeForReg(const std::wstring& account,
                                                 const std::wstring& identificationCode,
                                                 const std::wstring& verificationCode) = 0;
    virtual uint32_t SetPwdForReg(const std::wstring& account, const std::wstring& commitKey,
                                  uint32_t userNumber, const std::wstring& userName,
                                  const std::wstring& password) = 0;
    virtual uint32_t UserRegister(const std::wstring& account, const std::wstring& commitKey,
                                  const std::wstring& userName, const std::wstring& password,
                                  const std::wstring& identificationCode,
                                  const std::wstring& verificationCode) = 0;
    virtual uint32_t GetUserInfo() = 0;
    virtual std::shared_ptr<parlo::service::result::UserInfoResultBlock> GetUserInfoBlock() = 0;
    virtual uint32_t GetPublicInfo(uint32_t reqUserNumber) = 0;
    virtual std::shared_ptr<parlo::service::result::PublicInfoResultBlock> GetPublicInfoBlock(
        uint32_t reqUserNumber) = 0;
    virtual uint32_t GetPublicInfos(const std::list<uint32_t>& reqUserNumbers) = 0;
    virtual std::shared_ptr<parlo::service::result::PublicInfosResultBlock> GetPublicInfosBlock(
        const std::list<uint32_t>& reqUserNumbers) = 0;
    // Edits the signed-in user with the object's texts and sex as they are at the call; the
    // caller keeps its reference.
    virtual uint32_t EditUserInfo(IPubUserInfo* info) = 0;
    virtual uint32_t UpdatePassword(const std::wstring& originalpwd, const std::wstring& newpwd) = 0;
    virtual uint32_t SendVerificationCodeForResetPwd(const std::wstring& account) = 0;
    virtual uint32_t CheckVerificationCodeForResetPwd(const std::wstring& account,
                                                      const std::wstring& identificationCode,
                                                      const std::wstring& verificationCode) = 0;
    virtual uint32_t ResetPwd(const std::wstring& account, const std::wstring& commitKey, uint32_t userNumber,
                              const std::wstring& password) = 0;
    virtual uint32_t EditAvatar(const std::wstring& avatar) = 0;
    virtual uint32_t ValidatePwdForAccountBinding(const std::wstring& password) = 0;
    virtual uint32_t SendVerificationCodeForAccountBinding(const std::wstring& account,
                                                           const std::wstring& commitKey) = 0;
    virtual uint32_t AccountBinding(const std::wstring& account, const std::wstring& verificationCode,
                                    const std::wstring& identificationCode) = 0;
    virtual uint32_t AccountBindingWithDevice(const std::wstring& account,
                                              const std::wstring& verificationCode,
                                              const std::wstring& identificationCode) = 0;
    virtual uint32_t GetUserBindingInfo(uint32_t reqUserNumber) = 0;
    virtual uint32_t GetUserBindingInfos(const std::list<uint32_t>& reqUserNumbers) = 0;
};

}  // namespace qel::pub
