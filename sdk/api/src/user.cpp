// The user facade: registration, password reset and change, account binding, the own profile
// and other users' profiles. Texts go out as UTF-8, passwords only in the service's encrypted
// form; the values the SDK adds (client info, sid, device facts, own number) are read per call.

#include "parlo/service/user.h"

#include <vector>

#include "parlo_api/encrypt_password.h"
#include "parlo_base/account_mgr.h"
#include "parlo_base/config_mgr.h"
#include "parlo_clients/user_account_requests.h"
#include "parlo_clients/user_info_reads.h"
#include "parlo_clients/user_profile_edits.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_services/service_center_mgr.h"

namespace parlo::service {

namespace {

using common::Utils;
using manager::accountMgr;
using manager::configMgr;
using manager::serviceCenterMgr;

std::string utf8(const std::wstring& text) {
    return Utils::toUTF8(text);
}

// The service's user numbers are signed 32-bit on the wire; the bits are kept.
std::vector<std::int32_t> wireNumbers(const std::list<std::uint32_t>& numbers) {
    std::vector<std::int32_t> wire;
    wire.reserve(numbers.size());
    for (const std::uint32_t number : numbers) wire.push_back(static_cast<std::int32_t>(number));
    return wire;
}

std::string encryptedUnderPrivateKey(const std::wstring& password) {
    return encryptPassword(accountMgr.getPrivateKey(), utf8(password));
}

std::string encryptedUnder(const std::wstring& commitKey, const std::wstring& password) {
    return encryptPassword(utf8(commitKey), utf8(password));
}

// The facade's own reads ask the service, and tell nobody but the caller.
constexpr bool kCallerOnly = false;

}  // namespace

User& User::operator=(const User&) = default;
User& User::operator=(User&&) = default;

// ---- registration

std::uint32_t User::SendVerificationCodeForReg(const std::wstring& account,
                                               result::ResultCallback<result::VerificationResult> callback) {
    return serviceCenterMgr.doService<user::SendVerificationCodeForReg>(
        callback, utf8(account), accountMgr.getClientInfo(), configMgr.getSid());
}

std::uint32_t User::CheckVerificationCodeForReg(
    const std::wstring& account, const std::wstring& identificationCode, const std::wstring& verificationCode,
    result::ResultCallback<result::CheckVerificationResult> callback) {
    return serviceCenterMgr.doService<user::CheckVerificationCodeForReg>(
        callback, utf8(account), accountMgr.getClientInfo(), utf8(identificationCode),
        utf8(verificationCode));
}

std::uint32_t User::SetPwdForReg(const std::wstring& account, const std::wstring& commitKey,
                                 std::uint32_t userNumber, const std::wstring& userName,
                                 const std::wstring& password,
                                 result::ResultCallback<result::SetPwdResult> callback) {
    return serviceCenterMgr.doService<user::SetPwdForReg>(
        callback, utf8(account), accountMgr.getClientInfo(), utf8(commitKey), userNumber, utf8(userName),
        encryptedUnder(commitKey, password), configMgr.getSid(), configMgr.getDeviceName(),
        configMgr.getDeviceVendor(), configMgr.getDeviceModel());
}

std::uint32_t User::UserRegister(const std::wstring& account, const std::wstring& commitKey,
                                 const std::wstring& userName, const std::wstring& password,
                                 const std::wstring& identificationCode, const std::wstring& verificationCode,
                                 result::ResultCallback<result::RegisterResult> callback) {
    return serviceCenterMgr.doService<user::UserRegister>(
        callback, utf8(account), accountMgr.getClientInfo(), utf8(commitKey), utf8(userName),
        encryptedUnder(commitKey, password), utf8(identificationCode), utf8(verificationCode),
        configMgr.getSid());
}

// ---- password reset and change

std::uint32_t User::SendVerificationCodeForResetPwd(
    const std::wstring& account, result::ResultCallback<result::VerificationResult> callback) {
    return serviceCenterMgr.doService<user::SendVerificationCodeForResetPwd>(callback, utf8(account),
                                                                             accountMgr.getClientInfo());
}

std::uint32_t User::CheckVerificationCodeForResetPwd(
    const std::wstring& account, const std::wstring& identificationCode, const std::wstring& verificationCode,
    result::ResultCallback<result::CheckVerificationResult> callback) {
    return serviceCenterMgr.doService<user::CheckVerificationCodeForResetPwd>(
        callback, utf8(account), accountMgr.getClientInfo(), utf8(identificationCode),
        utf8(verificationCode));
}

// The line gives the account's length and names the device; password and commit key stay out.
std::uint32_t User::ResetPwd(const std::wstring& account, const std::wstring& commitKey,
                             std::uint32_t userNumber, const std::wstring& password,
                             result::ResultCallback<result::BaseResult> callback) {
    const std::string deviceName = configMgr.getDeviceName();
    const std::string deviceVendor = configMgr.getDeviceVendor();
    const std::string deviceModel = configMgr.getDeviceModel();
    PARLO_LOG_AS(log::info, "parlo::service::User::ResetPwd")
        << " account.size()=" << utf8(account).size() << ","
        << " userId=" << userNumber << ","
        << " deviceName=" << deviceName << ","
        << " deviceVendor=" << deviceVendor << ","
        << " deviceModel=" << deviceModel << ",";
    return serviceCenterMgr.doService<user::ResetPwd>(
        callback, utf8(account), accountMgr.getClientInfo(), utf8(commitKey), userNumber,
        encryptedUnder(commitKey, password), deviceName, deviceVendor, deviceModel);
}

std::uint32_t User::UpdatePassword(const std::wstring& originalpwd, const std::wstring& newpwd,
                                   result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<user::UpdatePassword>(callback, encryptedUnderPrivateKey(originalpwd),
                                                            encryptedUnderPrivateKey(newpwd));
}

// ---- account binding

std::uint32_t User::ValidatePwdForAccountBinding(const std::wstring& password,
                                                 result::ResultCallback<result::ValidatePwdResult> callback) {
    return serviceCenterMgr.doService<user::ValidatePwdForAccountBinding>(callback,
                                                                          encryptedUnderPrivateKey(password));
}

std::uint32_t User::SendVerificationCodeForAccountBinding(
    const std::wstring& account, const std::wstring& commitKey,
    result::ResultCallback<result::VerificationResult> callback) {
    return serviceCenterMgr.doService<user::SendVerificationCodeForAccountBinding>(callback, utf8(account),
                                                                                   utf8(commitKey));
}

std::uint32_t User::AccountBinding(const std::wstring& account, const std::wstring& verificationCode,
                                   const std::wstring& identificationCode,
                                   result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<user::AccountBinding>(callback, utf8(account), utf8(verificationCode),
                                                            utf8(identificationCode));
}

std::uint32_t User::AccountBindingWithDevice(const std::wstring& account,
                                             const std::wstring& verificationCode,
                                             const std::wstring& identificationCode,
                                             result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<user::AccountBindingWithDevice>(
        callback, utf8(account), utf8(verificationCode), utf8(identificationCode), configMgr.getDeviceName(),
        configMgr.getDeviceVendor(), configMgr.getDeviceModel(), accountMgr.getClientInfo());
}

// ---- the own profile

std::uint32_t User::EditAvatar(const std::wstring& avatar,
                               result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<user::EditAvatar>(callback, utf8(avatar));
}

// Every field is marked present, so empty texts clear their fields at the service. The record
// has no fingerprint rule: each call is a request of its own.
std::uint32_t User::EditUserInfo(const std::wstring& nickName, const std::wstring& personalSignature,
                                 types::Sex sex, const std::wstring& homeTelephone,
                                 const std::wstring& birthday, const std::wstring& personalIntro,
                                 result::ResultCallback<result::BaseResult> callback) {
    user::rpc::UserEditInfo info;
    info.__set_userNumber(accountMgr.getUserId());
    info.__set_nickName(utf8(nickName));
    info.__set_personalSignature(utf8(personalSignature));
    info.__set_sex(static_cast<user::rpc_shared::Sex::type>(sex));
    info.__set_homeTelephone(utf8(homeTelephone));
    info.__set_birthday(utf8(birthday));
    info.__set_personalIntro(utf8(personalIntro));
    return serviceCenterMgr.doService<user::EditUserInfo>(callback, info);
}

std::uint32_t User::GetUserInfo(result::ResultCallback<result::UserInfoResult> callback) {
    return serviceCenterMgr.doService<user::GetUserInfo>(callback, kCallerOnly);
}

std::shared_ptr<result::UserInfoResultBlock> User::GetUserInfoBlock() {
    return serviceCenterMgr.doServiceBlock<user::GetUserInfo>();
}

// ---- other users

std::uint32_t User::GetPublicInfo(std::uint32_t reqUserNumber,
                                  result::ResultCallback<result::PublicInfoResult> callback) {
    return serviceCenterMgr.doService<user::GetPublicInfo>(callback, static_cast<std::int32_t>(reqUserNumber),
                                                           kCallerOnly);
}

std::shared_ptr<result::PublicInfoResultBlock> User::GetPublicInfoBlock(std::uint32_t reqUserNumber) {
    return serviceCenterMgr.doServiceBlock<user::GetPublicInfo>(reqUserNumber);
}

std::uint32_t User::GetPublicInfos(const std::list<std::uint32_t>& reqUserNumbers,
                                   result::ResultCallback<result::PublicInfosResult> callback) {
    return serviceCenterMgr.doService<user::GetPublicInfos>(callback, wireNumbers(reqUserNumbers),
                                                            kCallerOnly);
}

std::shared_ptr<result::PublicInfosResultBlock> User::GetPublicInfosBlock(
    const std::list<std::uint32_t>& reqUserNumbers) {
    return serviceCenterMgr.doServiceBlock<user::GetPublicInfos>(reqUserNumbers);
}

std::uint32_t User::GetUserBindingInfo(std::uint32_t reqUserNumber,
                                       result::ResultCallback<result::UserBindingInfoResult> callback) {
    return serviceCenterMgr.doService<user::GetUserBindingInfo>(callback, reqUserNumber);
}

std::uint32_t User::GetUserBindingInfos(const std::list<std::uint32_t>& reqUserNumbers,
                                        result::ResultCallback<result::UserBindingInfosResult> callback) {
    return serviceCenterMgr.doService<user::GetUserBindingInfos>(callback, wireNumbers(reqUserNumbers));
}

}  // namespace parlo::service
