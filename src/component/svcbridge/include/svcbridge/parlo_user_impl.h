#pragma once

#include "interface/pub/iimuser.h"

namespace qel::pub {

// The user facade: each asynchronous operation is one request of the SDK's User class, filed
// under "parlo::service::User::<operation>" with its arguments in argument order.
class ParloUserImpl : public IImUser {
public:
    // The facade lives as long as the library; no holder can free it.
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }

    bool CreateUserInfo(IPubUserInfo** info) override;
    uint32_t SendVerificationCodeForReg(const std::wstring& account) override;
    uint32_t CheckVerificationCodeForReg(const std::wstring& account, const std::wstring& identificationCode,
                                         const std::wstring& verificationCode) override;
    uint32_t SetPwdForReg(const std::wstring& account, const std::wstring& commitKey, uint32_t userNumber,
                          const std::wstring& userName, const std::wstring& password) override;
    uint32_t UserRegister(const std::wstring& account, const std::wstring& commitKey,
                          const std::wstring& userName, const std::wstring& password,
                          const std::wstring& identificationCode,
                          const std::wstring& verificationCode) override;
    uint32_t GetUserInfo() override;
    std::shared_ptr<parlo::service::result::UserInfoResultBlock> GetUserInfoBlock() override;
    uint32_t GetPublicInfo(uint32_t reqUserNumber) override;
    std::shared_ptr<parlo::service::result::PublicInfoResultBlock> GetPublicInfoBlock(
        uint32_t reqUserNumber) override;
    uint32_t GetPublicInfos(const std::list<uint32_t>& reqUserNumbers) override;
    std::shared_ptr<parlo::service::result::PublicInfosResultBlock> GetPublicInfosBlock(
        const std::list<uint32_t>& reqUserNumbers) override;
    uint32_t EditUserInfo(IPubUserInfo* info) override;
    uint32_t UpdatePassword(const std::wstring& originalpwd, const std::wstring& newpwd) override;
    uint32_t SendVerificationCodeForResetPwd(const std::wstring& account) override;
    uint32_t CheckVerificationCodeForResetPwd(const std::wstring& account,
                                              const std::wstring& identificationCode,
                                              const std::wstring& verificationCode) override;
    uint32_t ResetPwd(const std::wstring& account, const std::wstring& commitKey, uint32_t userNumber,
                      const std::wstring& password) override;
    uint32_t EditAvatar(const std::wstring& avatar) override;
    uint32_t ValidatePwdForAccountBinding(const std::wstring& password) override;
    uint32_t SendVerificationCodeForAccountBinding(const std::wstring& account,
                                                   const std::wstring& commitKey) override;
    uint32_t AccountBinding(const std::wstring& account, const std::wstring& verificationCode,
                            const std::wstring& identificationCode) override;
    uint32_t AccountBindingWithDevice(const std::wstring& account, const std::wstring& verificationCode,
                                      const std::wstring& identificationCode) override;
    uint32_t GetUserBindingInfo(uint32_t reqUserNumber) override;
    uint32_t GetUserBindingInfos(const std::list<uint32_t>& reqUserNumbers) override;
};

// The process's one user facade.
ParloUserImpl& userFacade();

}  // namespace qel::pub
