#include "parlo_clients/authentication.h"

#include <cstdio>
#include <vector>

#include "parlo_base/account_mgr.h"
#include "parlo_base/config_mgr.h"
#include "parlo_core/crypt.h"
#include "parlo_schema_convert/schema_convertor.h"
#include "parlo_services/im/login_service.h"
#include "parlo_services/result_codes.h"
#include "parlo_services/service_center_mgr.h"
#include "winport/service_keys.h"

namespace parlo::service {

using common::SchemaConvertor;
using common::Utils;
using manager::accountMgr;

namespace authentication {
namespace {

constexpr const char* unusableKeyText = "数据发送失败, 对数据加密时出现错误!";
constexpr std::size_t originallyUserKeySize = 16;

std::string md5Hex(const std::string& text, bool upperCase) {
    return common::Crypt::MD5_Hex(text.data(), text.size(), upperCase);
}

// The device password the server asked for: lower-case MD5 of "<user>:sipserver:<password>".
std::string devicePasswordOf(std::int32_t userNumber, const std::string& password) {
    return md5Hex(std::to_string(static_cast<std::uint32_t>(userNumber)) + ":sipserver:" + password, false);
}

// Stores the granted session; the flag first, so the requests started next are sent.
void storeSession(const rpc::LoginResult& reply) {
    accountMgr.setAuthenticated(true);
    accountMgr.setToken(reply.token);
    accountMgr.setUserId(reply.userNumber);
    accountMgr.setPrivateKey(reply.privateKey);
    accountMgr.setIsNewClient(reply.isNewClient);
    accountMgr.setOpenDeviceAuthentication(reply.openDeviceAuthentication);
    accountMgr.setBindEmail(reply.bindEmail);
    accountMgr.setBindMobile(reply.bindMobile);
    accountMgr.setBindType(static_cast<std::uint8_t>(reply.bindType));
}

std::shared_ptr<result::LoginResult> failedLogin(const rpc::LoginResult& reply, bool cancelled) {
    auto record = std::make_shared<result::LoginResult>();
    record->resultcode = cancelled ? RESULT_CANCELLED : reply.resultcode;
    record->resultmsg = Utils::toUnicode(cancelled ? std::string(cancelledMessage) : reply.resultmsg);
    record->userNumber = static_cast<std::uint32_t>(reply.userNumber);
    record->isNewClient = reply.isNewClient;
    record->deviceId = Utils::toUnicode(manager::configMgr.getDeviceId());
    record->token = Utils::toUnicode(reply.token);
    record->privateKey = Utils::toUnicode(reply.privateKey);
    record->bindType = static_cast<std::uint8_t>(reply.bindType);
    record->bindMobile = Utils::toUnicode(reply.bindMobile);
    record->bindEmail = Utils::toUnicode(reply.bindEmail);
    return record;
}

}  // namespace

std::uint32_t OnAuthResult(const rpc::LoginResult& reply, std::uint32_t reqid, types::IMStatus status,
                           const std::string& devicePassword) {
    PARLO_LOG_AS(log::info, "parlo::service::authentication::OnAuthResult")
        << " reqid=" << reqid << ","
        << " result.resultcode=" << reply.resultcode << ","
        << " result.resultmsg=" << reply.resultmsg << ",";
    // A login cancelled while the server granted it must not sign in behind the caller's back.
    const bool cancelled = manager::serviceCenterMgr.isCancelled(reqid);
    accountMgr.reset(false);
    if (reply.resultcode != RESULT_SUCCESS || cancelled) {
        accountMgr.setAuthenticated(false);
        manager::handlerMgr.callback(reqid, failedLogin(reply, cancelled));
        return reqid;
    }
    storeSession(reply);
    if (!devicePassword.empty()) manager::serviceCenterMgr.doServiceNoCB<SetupDeivcePwd>(devicePassword);
    auto callback = manager::serviceCenterMgr.getCallback(reqid);
    manager::serviceCenterMgr.remove(reqid);
    return manager::serviceCenterMgr.doService<im::LoginService>(std::move(callback), reqid, status);
}

std::string LoginWithAccountPwd::makePasswordDigest(const std::string& password, const std::string& salt,
                                                    const std::string& challenge) {
    return md5Hex(md5Hex(md5Hex(password + salt, true), true) + challenge, true);
}

void LoginWithAccountPwd::onServiceThread() {
    const auto access = AccessLoginWithAccountPwd::doServiceBlock(stored<0>(), stored<1>());
    if (access.resultcode != RESULT_SUCCESS) {
        reply.resultcode = isCancelled() ? RESULT_CANCELLED : access.resultcode;
        reply.resultmsg = isCancelled() ? std::string(cancelledMessage) : access.resultmsg;
        onCompleted(reply);
        return;
    }
    digest = makePasswordDigest(stored<2>(), access.salt, access.challenge);
    rows::LoginWithAccountPwd::Args args;
    args.clientInfo = &stored<0>();
    args.account = &stored<1>();
    args.password = &digest;
    writeArgs(args);
}

LoginWithAccountPwd::Reply LoginWithAccountPwd::loginAsOriginallyUser() {
    const winport::ServiceKey key = winport::service_key("originally_user_key");
    if (!key.ok() || key.value.size() != originallyUserKeySize) {
        PARLO_LOG_AS(log::error, functionName("onCompleted"))
            << "originally_user_key is " << (key.ok() ? "not 16 bytes" : "not set") << ", no fallback sent.";
        Reply refused;
        refused.resultcode = RESULT_DATA_ERROR;
        refused.resultmsg = unusableKeyText;
        return refused;
    }
    const std::string& password = stored<2>();
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.value.data());
    std::vector<unsigned char> cipher;
    common::Crypt::AES_Encrypt_CBC_128(cipher, password.data(), static_cast<std::uint32_t>(password.size()),
                                       keyBytes, keyBytes);
    const std::string hex = Utils::toHex(cipher.data(), static_cast<unsigned>(cipher.size()));
    PARLO_LOG_AS(log::info, functionName("onCompleted")) << "loginWithOriginallyUser. "
                                                         << " account.size()=" << stored<1>().size() << ",";
    return LoginWithOriginallyUser::doServiceBlock(stored<0>(), stored<1>(), hex);
}

void LoginWithAccountPwd::onCompleted(Reply& completed) {
    logCompleted(completed);
    if (completed.resultcode == SERVER_CODE_ORIGINALLY_USER) completed = loginAsOriginallyUser();
    PARLO_LOG_AS(log::info, functionName("onCompleted"))
        << " result.userNumber=" << static_cast<std::uint32_t>(completed.userNumber) << ","
        << " result.isNewClient=" << completed.isNewClient << ","
        << " result.bindEmail.size()=" << completed.bindEmail.size() << ","
        << " result.bindMobile.size()=" << completed.bindMobile.size() << ","
        << " result.bindType=" << +completed.bindType << ",";
    const bool wantsDevicePassword = completed.resultcode == RESULT_SUCCESS && completed.isSetupDevicePwd;
    OnAuthResult(completed, getReqid(), status,
                 wantsDevicePassword ? devicePasswordOf(completed.userNumber, stored<2>()) : std::string());
}

}  // namespace authentication

void authentication::rows::GetAuthorizedDevices::fill(Record& record, const Reply& reply) {
    record.openDeviceAuthentication = reply.openDeviceAuthentication;
    record.result = SchemaConvertor::From(reply.result);
}

void authentication::rows::GetOnlineDevices::fill(Record& record, const Reply& reply) {
    record.result = SchemaConvertor::From(reply.result);
}

void authentication::rows::SendVerificationCodeForLogin::fill(Record& record, const Reply& reply) {
    record.identificationCode = Utils::toUnicode(reply.identificationCode);
}

void authentication::rows::SendVerificationCodeForDeviceBinding::fill(Record& record, const Reply& reply) {
    record.identificationCode = Utils::toUnicode(reply.identificationCode);
}

template class ServiceRequest<authentication::rows::AccessLoginWithAccountPwd>;
template class ServiceRequest<authentication::rows::LoginWithAccountPwd>;
template class ServiceRequest<authentication::rows::LoginWithOriginallyUser>;
template class ServiceRequest<authentication::rows::LoginWithDeviceBinding>;
template class ServiceRequest<authentication::rows::LoginWithVerificationCode>;
template class ServiceRequest<authentication::rows::SetupDeivcePwd>;
template class ServiceRequest<authentication::rows::Logout>;
template class ServiceRequest<authentication::rows::ValidationToken>;
template class ServiceRequest<authentication::rows::CloseDeviceAuthorized>;
template class ServiceRequest<authentication::rows::OpenDeviceAuthorized>;
template class ServiceRequest<authentication::rows::GetAuthorizedDevices>;
template class ServiceRequest<authentication::rows::RemoveAuthorizedDevice>;
template class ServiceRequest<authentication::rows::RenameAuthorizedDevice>;
template class ServiceRequest<authentication::rows::GetOnlineDevices>;
template class ServiceRequest<authentication::rows::KickoutOnlineDevice>;
template class ServiceRequest<authentication::rows::CompleteDeviceInfo>;
template class ServiceRequest<authentication::rows::SendVerificationCodeForLogin>;
template class ServiceRequest<authentication::rows::SendVerificationCodeForDeviceBinding>;
template class ServiceRequest<authentication::rows::GetUserPrivacy>;
template class ServiceRequest<authentication::rows::EditUserPrivacy>;

}  // namespace parlo::service
