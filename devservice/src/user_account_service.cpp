#include "peers/loopback/user_account_service.h"

#include <utility>

#include "peers/loopback/user_profiles.h"
#include "peers/loopback/friend_sync_store.h"
#include "store_answers.h"

namespace loopback {
namespace {

namespace shared_rpc = ::pro::ferlo::cross::shared::service;

constexpr const char* bindingKind = "user_binding";

template <class Reply>
void refuse(Reply& reply, std::int32_t code, const char* text) {
    reply.resultcode = code;
    reply.resultmsg = text;
}

class UserAccountHandler : public user_rpc::UserServiceNull {
public:
    UserAccountHandler(std::shared_ptr<ServiceStore> store, std::shared_ptr<SignInDesk> codes,
                       std::shared_ptr<RegistrationDesk> desk)
        : store_(std::move(store)), codes_(std::move(codes)), desk_(std::move(desk)) {}

    void sendVerificationCodeForReg(user_rpc::VerificationResult& reply, const std::string& account,
                                    const std::string& clientInfo, const std::string& sid) override {
        if (!admit(*store_, reply, "sendVerificationCodeForReg",
                   arguments({argument("account", account), argument("clientInfo", clientInfo),
                              argument("sid", sid)})))
            return;
        reply.__set_identificationCode(codes_->issue("reg:" + account).identification_code);
    }

    void checkVerificationCodeForReg(user_rpc::CheckVerificationResult& reply, const std::string& account,
                                     const std::string& clientInfo, const std::string& identificationCode,
                                     const std::string& verificationCode) override {
        if (!admitCheck(reply, "checkVerificationCodeForReg", "reg:", account, clientInfo, identificationCode,
                        verificationCode))
            return;
        answerGrant(reply, desk_->grant(account, desk_->next_user_number()));
    }

    void setPwdForReg(user_rpc::SetPwdResult& reply, const std::string& account,
                      const std::string& clientInfo, const std::string& commitKey, std::int32_t userNumber,
                      const std::string& userName, const std::string& password, const std::string& sid,
                      const std::string& deviceName, const std::string& deviceVendor,
                      const std::string& deviceModel) override {
        if (!admit(*store_, reply, "setPwdForReg",
                   arguments({argument("account", account), argument("clientInfo", clientInfo),
                              argument("commitKey", commitKey), argument("userNumber", userNumber),
                              argument("userName", userName), argument("password", password),
                              argument("sid", sid), argument("deviceName", deviceName),
                              argument("deviceVendor", deviceVendor), argument("deviceModel", deviceModel)})))
            return;
        const auto grant = desk_->granted(account, commitKey);
        if (!grant || grant->user_number != static_cast<std::uint32_t>(userNumber))
            return refuse(reply, 403, "commit key not granted");
        desk_->set_password({account, grant->user_number, userName, password});
        reply.__set_userNumber(userNumber);
    }

    void userRegister(user_rpc::RegisterResult& reply, const std::string& account,
                      const std::string& clientInfo, const std::string& commitKey,
                      const std::string& userName, const std::string& password,
                      const std::string& identificationCode, const std::string& verificationCode,
                      const std::string& sid) override {
        if (!admit(
                *store_, reply, "userRegister",
                arguments({argument("account", account), argument("clientInfo", clientInfo),
                           argument("commitKey", commitKey), argument("userName", userName),
                           argument("password", password), argument("identificationCode", identificationCode),
                           argument("verificationCode", verificationCode), argument("sid", sid)})))
            return;
        if (!codes_->check("reg:" + account, identificationCode, verificationCode))
            return refuse(reply, 406, "wrong verification code");
        const auto number = desk_->next_user_number();
        desk_->set_password({account, number, userName, password});
        reply.__set_userNumber(static_cast<std::int32_t>(number));
    }

    void sendVerificationCodeForResetPwd(user_rpc::VerificationResult& reply, const std::string& account,
                                         const std::string& clientInfo) override {
        if (!admit(*store_, reply, "sendVerificationCodeForResetPwd",
                   arguments({argument("account", account), argument("clientInfo", clientInfo)})))
            return;
        reply.__set_identificationCode(codes_->issue("reset:" + account).identification_code);
    }

    void checkVerificationCodeForResetPwd(user_rpc::CheckVerificationResult& reply,
                                          const std::string& account, const std::string& clientInfo,
                                          const std::string& identificationCode,
                                          const std::string& verificationCode) override {
        if (!admitCheck(reply, "checkVerificationCodeForResetPwd", "reset:", account, clientInfo,
                        identificationCode, verificationCode))
            return;
        const auto known = codes_->by_name(account);
        if (!known) return refuse(reply, 404, "unknown account");
        answerGrant(reply, desk_->grant(account, known->session.user_id));
    }

    void resetPwd(shared_rpc::Result& reply, const std::string& account, const std::string& clientInfo,
                  const std::string& commitKey, std::int32_t userNumber, const std::string& password,
                  const std::string& deviceName, const std::string& deviceVendor,
                  const std::string& deviceModel) override {
        if (!admit(*store_, reply, "resetPwd",
                   arguments({argument("account", account), argument("clientInfo", clientInfo),
                              argument("commitKey", commitKey), argument("userNumber", userNumber),
                              argument("password", password), argument("deviceName", deviceName),
                              argument("deviceVendor", deviceVendor), argument("deviceModel", deviceModel)})))
            return;
        const auto grant = desk_->granted(account, commitKey);
        if (!grant || grant->user_number != static_cast<std::uint32_t>(userNumber))
            return refuse(reply, 403, "commit key not granted");
        desk_->set_password({account, grant->user_number, {}, password});
    }

    void updatePassword(shared_rpc::Result& reply, const std::string& originalpwd,
                        const std::string& newpwd) override {
        admit(*store_, reply, "updatePassword",
              arguments({argument("originalpwd", originalpwd), argument("newpwd", newpwd)}));
    }

    void userAuthentication(user_rpc::UserAuthenticationResult& reply,
                            const std::string& identificationNumber, const std::string& clientInfo) override {
        if (!admit(*store_, reply, "userAuthentication",
                   arguments({argument("identificationNumber", identificationNumber),
                              argument("clientInfo", clientInfo)})))
            return;
        reply.__set_isAuthentication(desk_->accepts_identification(identificationNumber));
    }

    void validatePwdForAccountBinding(user_rpc::ValidatePwdResult& reply,
                                      const std::string& password) override {
        if (!admit(*store_, reply, "validatePwdForAccountBinding", argument("password", password))) return;
        reply.__set_commitKey(desk_->grant("bind", 0).commit_key);
    }

    void sendVerificationCodeForAccountBinding(user_rpc::SendVerificationCodeResult& reply,
                                               const std::string& account,
                                               const std::string& commitKey) override {
        if (!admit(*store_, reply, "sendVerificationCodeForAccountBinding",
                   arguments({argument("account", account), argument("commitKey", commitKey)})))
            return;
        if (!desk_->granted("bind", commitKey)) return refuse(reply, 403, "commit key not granted");
        reply.__set_identificationCode(codes_->issue("bind:" + account).identification_code);
    }

    void accountBinding(shared_rpc::Result& reply, const std::string& account,
                        const std::string& verificationCode, const std::string& identificationCode) override {
        if (!admit(*store_, reply, "accountBinding",
                   arguments({argument("account", account), argument("verificationCode", verificationCode),
                              argument("identificationCode", identificationCode)})))
            return;
        if (!codes_->check("bind:" + account, identificationCode, verificationCode))
            refuse(reply, 406, "wrong verification code");
    }

    void accountBindingWithDevice(shared_rpc::Result& reply, const std::string& account,
                                  const std::string& verificationCode, const std::string& identificationCode,
                                  const std::string& deviceName, const std::string& deviceVendor,
                                  const std::string& deviceModel, const std::string& clientInfo) override {
        if (!admit(*store_, reply, "accountBindingWithDevice",
                   arguments({argument("account", account), argument("verificationCode", verificationCode),
                              argument("identificationCode", identificationCode),
                              argument("deviceName", deviceName), argument("deviceVendor", deviceVendor),
                              argument("deviceModel", deviceModel), argument("clientInfo", clientInfo)})))
            return;
        if (!codes_->check("bind:" + account, identificationCode, verificationCode))
            refuse(reply, 406, "wrong verification code");
    }

    void editAvatar(shared_rpc::Result& reply, const std::string& avatar) override {
        admit(*store_, reply, "editAvatar", argument("avatar", avatar));
    }

    // The fields the client sent, "-" for one it left out. Sex is not shown: a struct read here
    // starts with its flag set, so its absence cannot be seen on this side.
    void editUserInfo(shared_rpc::Result& reply, const user_rpc::UserEditInfo& info) override {
        const auto optional = [](bool set, const std::string& value) {
            return set ? value : std::string("-");
        };
        admit(
            *store_, reply, "editUserInfo",
            arguments({argument("userNumber", info.userNumber), argument("nickName", info.nickName),
                       argument("personalSignature",
                                optional(info.__isset.personalSignature, info.personalSignature)),
                       argument("homeTelephone", optional(info.__isset.homeTelephone, info.homeTelephone)),
                       argument("birthday", optional(info.__isset.birthday, info.birthday)),
                       argument("personalIntro", optional(info.__isset.personalIntro, info.personalIntro))}));
    }

    void getUserInfo(user_rpc::UserInfoResult& reply) override { answer_own_user_info(*store_, reply); }

    void getPublicInfo(user_rpc::PublicInfoResult& reply, std::int32_t reqUserNumber) override {
        answer_public_info(*store_, reply, reqUserNumber);
    }

    void getPublicInfos(user_rpc::PublicInfosResult& reply,
                        const std::vector<std::int32_t>& reqUserNumbers) override {
        answer_public_infos(*store_, reply, reqUserNumbers);
    }

    void getUserInfos(user_rpc::UserInfosResult& reply,
                      const std::vector<std::int32_t>& reqUserNumbers) override {
        answer_user_infos(*store_, reply, reqUserNumbers);
    }

    void getUserBindingInfo(user_rpc::UserBindingInfoResult& reply, std::int32_t reqUserNumber) override {
        if (!admit(*store_, reply, "getUserBindingInfo", argument("reqUserNumber", reqUserNumber))) return;
        answer_one(reply, bindingOf(reqUserNumber), &user_rpc::UserBindingInfoResult::__set_result);
    }

    // Every number asked for that has a binding, in the order asked, repeats included.
    void getUserBindingInfos(user_rpc::UserBindingInfosResult& reply,
                             const std::vector<std::int32_t>& reqUserNumbers) override {
        if (!admit(*store_, reply, "getUserBindingInfos", argument("reqUserNumbers", reqUserNumbers))) return;
        std::vector<user_rpc::UserBindingInfo> found;
        for (const auto number : reqUserNumbers)
            if (const auto binding = bindingOf(number)) found.push_back(*binding);
        reply.__set_result(found);
    }

    void getSyncLatestVersions(user_rpc::SyncVersionResult& reply) override {
        answer_sync_latest_versions(*store_, reply);
    }

    void getVersionRecords(user_rpc::VersionRecordsResult& reply, const int8_t moduleType,
                           const int32_t currentVersion) override {
        answer_version_records(*store_, reply, moduleType, currentVersion);
    }

private:
    template <class Reply>
    bool admitCheck(Reply& reply, const char* method, const std::string& prefix, const std::string& account,
                    const std::string& clientInfo, const std::string& identificationCode,
                    const std::string& verificationCode) {
        if (!admit(*store_, reply, method,
                   arguments({argument("account", account), argument("clientInfo", clientInfo),
                              argument("identificationCode", identificationCode),
                              argument("verificationCode", verificationCode)})))
            return false;
        if (codes_->check(prefix + account, identificationCode, verificationCode)) return true;
        refuse(reply, 406, "wrong verification code");
        return false;
    }

    static void answerGrant(user_rpc::CheckVerificationResult& reply, const CommitGrant& grant) {
        reply.__set_commitKey(grant.commit_key);
        reply.__set_userNumber(static_cast<std::int32_t>(grant.user_number));
    }

    std::optional<user_rpc::UserBindingInfo> bindingOf(std::int32_t number) const {
        return store_->find<user_rpc::UserBindingInfo>(bindingKind, std::to_string(number));
    }

    std::shared_ptr<ServiceStore> store_;
    std::shared_ptr<SignInDesk> codes_;
    std::shared_ptr<RegistrationDesk> desk_;
};

}  // namespace

CommitGrant RegistrationDesk::grant(const std::string& account, std::uint32_t user_number) {
    std::lock_guard lock(mutex_);
    CommitGrant made{account, "CK-" + std::to_string(grants_.size() + 1) + "-" + std::to_string(user_number),
                     user_number};
    grants_.push_back(made);
    return made;
}

std::optional<CommitGrant> RegistrationDesk::granted(const std::string& account,
                                                     const std::string& commit_key) const {
    std::lock_guard lock(mutex_);
    for (const auto& grant : grants_)
        if (grant.account == account && grant.commit_key == commit_key) return grant;
    return std::nullopt;
}

std::uint32_t RegistrationDesk::next_user_number() {
    std::lock_guard lock(mutex_);
    return first_user_number + registered_++;
}

void RegistrationDesk::set_password(PasswordSet set) {
    std::lock_guard lock(mutex_);
    passwords_.push_back(std::move(set));
}

std::vector<PasswordSet> RegistrationDesk::passwords() const {
    std::lock_guard lock(mutex_);
    return passwords_;
}

void RegistrationDesk::accept_identification(const std::string& number) {
    std::lock_guard lock(mutex_);
    identifications_.push_back(number);
}

bool RegistrationDesk::accepts_identification(const std::string& number) const {
    std::lock_guard lock(mutex_);
    for (const auto& accepted : identifications_)
        if (accepted == number) return true;
    return false;
}

void RegistrationDesk::clear() {
    std::lock_guard lock(mutex_);
    grants_.clear();
    passwords_.clear();
    identifications_.clear();
    registered_ = 0;
}

void store_user_binding(ServiceStore& store, const user_rpc::UserBindingInfo& binding) {
    store.put(bindingKind, std::to_string(binding.userNumber), std::string(), binding);
}

void install_user_account_service(RpcService& service, std::shared_ptr<ServiceStore> store,
                                  std::shared_ptr<SignInDesk> codes, std::shared_ptr<RegistrationDesk> desk) {
    service.install<user_rpc::UserServiceIf>(
        std::make_shared<UserAccountHandler>(std::move(store), std::move(codes), std::move(desk)));
}

}  // namespace loopback
