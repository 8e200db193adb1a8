#include "svcbridge/parlo_user_impl.h"

#include "interface/log_interface.h"
#include "parlo/service/user.h"
#include "svcbridge/request_mgr.h"
#include "svcbridge/user_service_handler.h"

namespace qel::pub {

using parlo::service::User;
using UserHandler = UserServiceHandler;

// Every request name is the SDK function's own name.
#define QEL_USER_REQUEST(operation, ...)                                         \
    requestMgr().DoRequest(User::operation, "parlo::service::User::" #operation, \
                           UserHandler::On##operation __VA_OPT__(, ) __VA_ARGS__)

bool ParloUserImpl::CreateUserInfo(IPubUserInfo** info) {
    if (!info) {
        QEL_LOG_ERROR(L"ParloUserImpl::CreateUserInfo(): no place for the object");
        return false;
    }
    *info = new UserInfoImpl;
    return true;
}

uint32_t ParloUserImpl::SendVerificationCodeForReg(const std::wstring& account) {
    return QEL_USER_REQUEST(SendVerificationCodeForReg, account);
}

uint32_t ParloUserImpl::CheckVerificationCodeForReg(const std::wstring& account,
                                                    const std::wstring& identificationCode,
                                                    const std::wstring& verificationCode) {
    return QEL_USER_REQUEST(CheckVerificationCodeForReg, account, identificationCode, verificationCode);
}

uint32_t ParloUserImpl::SetPwdForReg(const std::wstring& account, const std::wstring& commitKey,
                                     uint32_t userNumber, const std::wstring& userName,
                                     const std::wstring& password) {
    return QEL_USER_REQUEST(SetPwdForReg, account, commitKey, userNumber, userName, password);
}

uint32_t ParloUserImpl::UserRegister(const std::wstring& account, const std::wstring& commitKey,
                                     const std::wstring& userName, const std::wstring& password,
                                     const std::wstring& identificationCode,
                                     const std::wstring& verificationCode) {
    return QEL_USER_REQUEST(UserRegister, account, commitKey, userName, password, identificationCode,
                            verificationCode);
}

uint32_t ParloUserImpl::GetUserInfo() {
    return QEL_USER_REQUEST(GetUserInfo);
}

std::shared_ptr<parlo::service::result::UserInfoResultBlock> ParloUserImpl::GetUserInfoBlock() {
    return User::GetUserInfoBlock();
}

uint32_t ParloUserImpl::GetPublicInfo(uint32_t reqUserNumber) {
    return QEL_USER_REQUEST(GetPublicInfo, reqUserNumber);
}

std::shared_ptr<parlo::service::result::PublicInfoResultBlock> ParloUserImpl::GetPublicInfoBlock(
    uint32_t reqUserNumber) {
    return User::GetPublicInfoBlock(reqUserNumber);
}

uint32_t ParloUserImpl::GetPublicInfos(const std::list<uint32_t>& reqUserNumbers) {
    return QEL_USER_REQUEST(GetPublicInfos, reqUserNumbers);
}

std::shared_ptr<parlo::service::result::PublicInfosResultBlock> ParloUserImpl::GetPublicInfosBlock(
    const std::list<uint32_t>& reqUserNumbers) {
    return User::GetPublicInfosBlock(reqUserNumbers);
}

uint32_t ParloUserImpl::EditUserInfo(IPubUserInfo* info) {
    // The interface declares no fields: every IPubUserInfo is a UserInfoImpl.
    auto* filled = static_cast<UserInfoImpl*>(info);
    if (!filled) {
        QEL_LOG_ERROR(L"ParloUserImpl::EditUserInfo(): no information object");
        return 0;
    }
    const std::wstring nickName = filled->nickName->c_str();
    const std::wstring personalSignature = filled->personalSignature->c_str();
    const std::wstring homeTelephone = filled->homeTelephone->c_str();
    const std::wstring birthday = filled->birthday->c_str();
    const std::wstring personalIntro = filled->personalIntro->c_str();
    return QEL_USER_REQUEST(EditUserInfo, nickName, personalSignature, filled->sex, homeTelephone, birthday,
                            personalIntro);
}

uint32_t ParloUserImpl::UpdatePassword(const std::wstring& originalpwd, const std::wstring& newpwd) {
    return QEL_USER_REQUEST(UpdatePassword, originalpwd, newpwd);
}

uint32_t ParloUserImpl::SendVerificationCodeForResetPwd(const std::wstring& account) {
    return QEL_USER_REQUEST(SendVerificationCodeForResetPwd, account);
}

uint32_t ParloUserImpl::CheckVerificationCodeForResetPwd(const std::wstring& account,
                                                         const std::wstring& identificationCode,
                                                         const std::wstring& verificationCode) {
    return QEL_USER_REQUEST(CheckVerificationCodeForResetPwd, account, identificationCode, verificationCode);
}

uint32_t ParloUserImpl::ResetPwd(const std::wstring& account, const std::wstring& commitKey,
                                 uint32_t userNumber, const std::wstring& password) {
    return QEL_USER_REQUEST(ResetPwd, account, commitKey, userNumber, password);
}

uint32_t ParloUserImpl::EditAvatar(const std::wstring& avatar) {
    return QEL_USER_REQUEST(EditAvatar, avatar);
}

uint32_t ParloUserImpl::ValidatePwdForAccountBinding(const std::wstring& password) {
    return QEL_USER_REQUEST(ValidatePwdForAccountBinding, password);
}

uint32_t ParloUserImpl::SendVerificationCodeForAccountBinding(const std::wstring& account,
                                                              const std::wstring& commitKey) {
    return QEL_USER_REQUEST(SendVerificationCodeForAccountBinding, account, commitKey);
}

uint32_t ParloUserImpl::AccountBinding(const std::wstring& account, const std::wstring& verificationCode,
                                       const std::wstring& identificationCode) {
    return QEL_USER_REQUEST(AccountBinding, account, verificationCode, identificationCode);
}

uint32_t ParloUserImpl::AccountBindingWithDevice(const std::wstring& account,
                                                 const std::wstring& verificationCode,
                                                 const std::wstring& identificationCode) {
    return QEL_USER_REQUEST(AccountBindingWithDevice, account, verificationCode, identificationCode);
}

uint32_t ParloUserImpl::GetUserBindingInfo(uint32_t reqUserNumber) {
    return QEL_USER_REQUEST(GetUserBindingInfo, reqUserNumber);
}

uint32_t ParloUserImpl::GetUserBindingInfos(const std::list<uint32_t>& reqUserNumbers) {
    return QEL_USER_REQUEST(GetUserBindingInfos, reqUserNumbers);
}

#undef QEL_USER_REQUEST

ParloUserImpl& userFacade() {
    static ParloUserImpl facade;
    return facade;
}

}  // namespace qel::pub
