/*
 * Answers the client's sign-in, page-authority and configuration calls from data put there
 * beforehand. A call first goes through admit with its method name and arguments; when that
 * returns false the handler stops and leaves the reply as it is. Sign-in then looks the account up
 * in the SignInDesk, checks the password or the issued code, and on success enters the session
 * into the AccountBook. The other answers are read from the ServiceStore, which the store_
 * functions near the end fill under the same kinds and keys the handlers look up.
 * install_account_services ties the three handlers to one shared store.
 */
#include "peers/loopback/account_services.h"

#include <algorithm>
#include <array>
#include <openssl/evp.h>
#include <utility>

#include "peers/loopback/cipher.h"
#include "store_answers.h"

namespace loopback {
namespace {

namespace shared_rpc = ::pro::ferlo::cross::shared::service;

// These names are the first half of a record's key in the store. A store_ function and the handler
// that reads its records must use the same constant, or the handler finds nothing.
constexpr const char* authorizedDeviceKind = "authorized_device";
constexpr const char* onlineDeviceKind = "online_device";
constexpr const char* deviceSwitchKind = "device_authentication";
constexpr const char* pageTokenKind = "page_token";
constexpr const char* configKind = "config";
constexpr const char* enterConfigKind = "enter_config";
constexpr const char* industryKind = "industry";
constexpr const char* industryDeptKind = "industry_dept";
constexpr const char* industryDutyKind = "industry_duty";
constexpr const char* versionKind = "version";

// Codes loginWithAccountPwd answers in place of a session: 2516 sends an account marked
// originally_user to loginWithOriginallyUser, 2528 asks for the device check first.
constexpr std::int32_t kOriginallyUserCode = 2516;
constexpr std::int32_t kDeviceVerificationCode = 2528;

// Sign-in refusals, in the interface's language: the client shows the service's text as it is.
constexpr const char* kUnknownAccount = "账号不存在";
constexpr const char* kWrongPassword = "密码错误";
constexpr const char* kWrongCode = "验证码错误";
constexpr const char* kUseOriginallyUser = "请以原有账号方式登录";

// The letter case is part of the result: these digests are hashed again as text and compared as
// text, so lower-case hex would give other values further on. MD5 yields 16 bytes, hence 32
// characters.
std::string md5_upper_hex(const std::string& text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_md5(), nullptr);
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        // High half first: the byte 0x3F gives '3' (0x3F >> 4 is 3) and then 'F' (0x3F & 0x0F is
        // 15). The bytes are unsigned, so the shift cannot give a negative index.
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 0x0F];
    }
    return hex;
}

// Nothing for an odd length or a character that is not a hexadecimal digit.
std::optional<std::string> from_hex(const std::string& hex) {
    // Besides refusing half a byte, this keeps hex[i + 1] in the loop below within the text. An
    // empty text passes and gives empty bytes, not nothing.
    if (hex.size() % 2 != 0) return std::nullopt;
    // Both letter cases are taken, 'b' and 'B' giving 11. The -1 lies outside 0 to 15, so the
    // caller can tell a bad character from a zero.
    const auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = value(hex[i]);
        const int low = value(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // For example "4a4B" gives 4 * 16 + 10 = 74 and 4 * 16 + 11 = 75, the two bytes "JK".
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

// Fits any reply with resultcode and resultmsg. It returns nothing, so a handler can write "return
// refuse_with(...)" to fill the refusal and leave in one statement.
template <class Reply>
void refuse_with(Reply& reply, std::int32_t code, const char* text) {
    reply.resultcode = code;
    reply.resultmsg = text;
}

// The Null base is the empty implementation Thrift generates: a method not overridden here does
// nothing and its reply goes out with default values. Several overrides below only pass through
// admit, which records no change in the desk or the store by this class.
class AuthenticationHandler : public auth_rpc::AuthenticationServiceNull {
public:
    AuthenticationHandler(std::shared_ptr<ServiceStore> store, std::shared_ptr<SignInDesk> desk,
                          std::shared_ptr<AccountBook> accounts)
        : store_(std::move(store)), desk_(std::move(desk)), accounts_(std::move(accounts)) {}

    void accessLoginWithAccountPwd(auth_rpc::AccessLoginResult& reply, const std::string& clientInfo,
                                   const std::string& account) override {
        if (!admit(*store_, reply, "accessLoginWithAccountPwd",
                   arguments({argument("clientInfo", clientInfo), argument("account", account)})))
            return;
        // First step of the password sign-in: the client needs the salt and the challenge to
        // compute what loginWithAccountPwd compares. Both calls read them from the same account
        // record, so changing that record between the two makes the password fail.
        const auto found = desk_->by_name(account);
        if (!found) return refuse_with(reply, 404, kUnknownAccount);
        // The __set_ calls also mark an optional Thrift field as present. An empty salt or
        // challenge is left unmarked, so the client sees it as absent rather than as an empty
        // text.
        if (!found->salt.empty()) reply.__set_salt(found->salt);
        if (!found->challenge.empty()) reply.__set_challenge(found->challenge);
    }

    // The password must be H(H(H(password + salt)) + challenge).
    void loginWithAccountPwd(auth_rpc::LoginResult& reply, const std::string& clientInfo,
                             const std::string& account, const std::string& password) override {
        if (!admit(*store_, reply, "loginWithAccountPwd",
                   arguments({argument("clientInfo", clientInfo), argument("account", account),
                              argument("password", password)})))
            return;
        const auto found = desk_->by_name(account);
        if (!found) return refuse_login(reply, account, 404, kUnknownAccount);
        // Decided before the password is looked at, so such an account gets 2516 whatever was
        // typed. This answer does not go to the refusal observer, unlike the 404 and 401 here.
        if (found->originally_user)
            return refuse_with(reply, kOriginallyUserCode, kUseOriginallyUser);
        // An account may hold the plain password or just its digest. The plain one wins when both
        // are set; password_digest(password, salt) brings it to the same form as the stored
        // digest, so one comparison serves both.
        const std::string digest =
            found->password.empty() ? found->password_digest : password_digest(found->password, found->salt);
        // An account with neither password nor digest is refused here; without the empty test its
        // expected value would be the hash of the challenge alone. The comparison is exact, so the
        // client must send upper-case hex.
        if (digest.empty() || password != md5_upper_hex(digest + found->challenge))
            return refuse_login(reply, account, 401, kWrongPassword);
        // Comes after the password check, so a wrong password gets 401 and 2528 is seen just by a
        // client that knew the password.
        if (found->verify_device) return ask_device_verification(reply, *found);
        grant(reply, *found);
    }

    // The password must be the hex of AES-128-CBC of the account's password under the key.
    void loginWithOriginallyUser(auth_rpc::LoginResult& reply, const std::string& clientInfo,
                                 const std::string& account, const std::string& password) override {
        if (!admit(*store_, reply, "loginWithOriginallyUser",
                   arguments({argument("clientInfo", clientInfo), argument("account", account),
                              argument("password", password)})))
            return;
        const auto found = desk_->by_name(account);
        if (!found) return refuse_with(reply, 404, kUnknownAccount);
        // Text that is not hexadecimal leaves cipher empty, which skips the decryption and leaves
        // plain empty too. Bad hex, a failed decryption and a wrong password therefore all end in
        // the same 401.
        const auto cipher = from_hex(password);
        const auto plain = cipher ? aes128_cbc_decrypt(*cipher, kOriginallyUserKey, kOriginallyUserKey)
                                  : std::optional<std::string>();
        if (!plain || *plain != found->password) return refuse_with(reply, 401, kWrongPassword);
        grant(reply, *found);
    }

    // Tells the desk's observer before filling the reply. The observer gets the length of the
    // typed account name, not the name itself, and nothing of the password.
    void refuse_login(auth_rpc::LoginResult& reply, const std::string& account, std::int32_t code,
                      const char* text) {
        desk_->report_refusal(account.size(), code, text);
        refuse_with(reply, code, text);
    }

    void sendVerificationCodeForLogin(auth_rpc::VerificationCodeResult& reply, const std::string& mobile,
                                      const std::string& clientInfo) override {
        if (!admit(*store_, reply, "sendVerificationCodeForLogin",
                   arguments({argument("mobile", mobile), argument("clientInfo", clientInfo)})))
            return;
        // The reply carries the identification code alone; the verification code stays in the
        // desk, where issued() shows it. The "mobile:" prefix keeps these codes apart from those
        // issued to a user number, so a code from one way of signing in does not fit the other. No
        // account is looked up yet.
        reply.__set_identificationCode(desk_->issue("mobile:" + mobile).identification_code);
    }

    void loginWithVerificationCode(auth_rpc::LoginResult& reply, const std::string& mobile,
                                   const std::string& clientInfo, const std::string& identificationCode,
                                   const std::string& verificationCode, const std::string& deviceName,
                                   const std::string& deviceVendor, const std::string& deviceModel) override {
        if (!admit(
                *store_, reply, "loginWithVerificationCode",
                arguments({argument("mobile", mobile), argument("clientInfo", clientInfo),
                           argument("identificationCode", identificationCode),
                           argument("verificationCode", verificationCode), argument("deviceName", deviceName),
                           argument("deviceVendor", deviceVendor), argument("deviceModel", deviceModel)})))
            return;
        const auto found = desk_->by_mobile(mobile);
        // An unknown mobile and a wrong code get the same answer. The key must be built just as in
        // sendVerificationCodeForLogin, since check compares it as text. The device's name, vendor
        // and model go to admit and play no part in the decision.
        if (!found || !desk_->check("mobile:" + mobile, identificationCode, verificationCode))
            return refuse_with(reply, 401, kWrongCode);
        grant(reply, *found);
    }

    void sendVerificationCodeForDeviceBinding(auth_rpc::DeviceBindingCodeResult& reply,
                                              const int32_t userNumber, const std::string& clientInfo,
                                              const int8_t useSendType) override {
        if (!admit(*store_, reply, "sendVerificationCodeForDeviceBinding",
                   arguments({argument("userNumber", userNumber), argument("clientInfo", clientInfo),
                              argument("useSendType", useSendType)})))
            return;
        // The number travels as a signed 32-bit value while user ids are unsigned. The cast
        // restores large ids: -1294967296 on the wire becomes "user:3000000000".
        // loginWithDeviceBinding makes the same cast, so both sides name the same recipient.
        reply.__set_identificationCode(
            desk_->issue("user:" + std::to_string(static_cast<std::uint32_t>(userNumber)))
                .identification_code);
    }

    // Completes the sign-in that loginWithAccountPwd held back with 2528. It does not check that
    // such an answer came before: a known user and a matching pair of codes are enough for a
    // session.
    void loginWithDeviceBinding(auth_rpc::LoginResult& reply, const int32_t userNumber,
                                const std::string& clientInfo, const std::string& identificationCode,
                                const std::string& verificationCode, const std::string& deviceName,
                                const std::string& deviceVendor, const std::string& deviceModel) override {
        if (!admit(
                *store_, reply, "loginWithDeviceBinding",
                arguments({argument("userNumber", userNumber), argument("clientInfo", clientInfo),
                           argument("identificationCode", identificationCode),
                           argument("verificationCode", verificationCode), argument("deviceName", deviceName),
                           argument("deviceVendor", deviceVendor), argument("deviceModel", deviceModel)})))
            return;
        // Converted once and used twice, for the account lookup and for the code's recipient, so
        // the two cannot differ for ids above 2147483647.
        const auto user = static_cast<std::uint32_t>(userNumber);
        const auto found = desk_->by_user(user);
        if (!found || !desk_->check("user:" + std::to_string(user), identificationCode, verificationCode))
            return refuse_with(reply, 401, kWrongCode);
        grant(reply, *found);
    }

    void setupDeivcePwd(shared_rpc::Result& reply, const std::string& devicePwd) override {
        admit(*store_, reply, "setupDeivcePwd", argument("devicePwd", devicePwd));
    }

    void logout(shared_rpc::Result& reply) override { admit(*store_, reply, "logout", ""); }
    void validationToken(shared_rpc::Result& reply) override { admit(*store_, reply, "validationToken", ""); }

    void getUserPrivacy(auth_rpc::UserPrivacyResult& reply) override {
        admit(*store_, reply, "getUserPrivacy", "");
    }

    // Hands admit the number of entries, not their contents; the settings themselves are not kept.
    void editUserPrivacy(shared_rpc::Result& reply,
                         const std::vector<auth_rpc::UserPrivacy>& privacys) override {
        admit(*store_, reply, "editUserPrivacy",
              argument("privacys", static_cast<std::int64_t>(privacys.size())));
    }

    void openDeviceAuthorized(shared_rpc::Result& reply, const std::string& clientInfo) override {
        admit(*store_, reply, "openDeviceAuthorized", argument("clientInfo", clientInfo));
    }

    void closeDeviceAuthorized(shared_rpc::Result& reply) override {
        admit(*store_, reply, "closeDeviceAuthorized", "");
    }

    void completeDeviceInfo(shared_rpc::Result& reply, const std::string& clientInfo,
                            const std::string& deviceName, const std::string& deviceVendor,
                            const std::string& deviceModel) override {
        admit(*store_, reply, "completeDeviceInfo",
              arguments({argument("clientInfo", clientInfo), argument("deviceName", deviceName),
                         argument("deviceVendor", deviceVendor), argument("deviceModel", deviceModel)}));
    }

    void getOnlineDevices(auth_rpc::OnlineDevicesResult& reply) override {
        if (!admit(*store_, reply, "getOnlineDevices", "")) return;
        answer_list(reply, store_->list<auth_rpc::DeviceInfo>(onlineDeviceKind),
                    &auth_rpc::OnlineDevicesResult::__set_result);
    }

    void getAuthorizedDevices(auth_rpc::AuthorizedDevicesResult& reply) override {
        if (!admit(*store_, reply, "getAuthorizedDevices", "")) return;
        // The switch is kept as a whole AuthorizedDevicesResult of which the flag alone is copied,
        // so the stored record's empty device list does not reach the reply. When no switch was
        // stored the field stays unmarked, which differs from a stored false.
        if (const auto open =
                store_->find<auth_rpc::AuthorizedDevicesResult>(deviceSwitchKind, deviceSwitchKind))
            reply.__set_openDeviceAuthentication(open->openDeviceAuthentication);
        answer_list(reply, store_->list<auth_rpc::DeviceInfo>(authorizedDeviceKind),
                    &auth_rpc::AuthorizedDevicesResult::__set_result);
    }

    void renameAuthorizedDevice(shared_rpc::Result& reply, const std::string& clientInfo,
                                const std::string& deviceAlias) override {
        admit(*store_, reply, "renameAuthorizedDevice",
              arguments({argument("clientInfo", clientInfo), argument("deviceAlias", deviceAlias)}));
    }

    // Leaves the stored devices as they are: getAuthorizedDevices goes on listing the device after
    // this call. The same holds for renaming a device and for kickoutOnlineDevice.
    void removeAuthorizedDevice(shared_rpc::Result& reply, const std::string& clientInfo,
                                const std::string& deviceId) override {
        admit(*store_, reply, "removeAuthorizedDevice",
              arguments({argument("clientInfo", clientInfo), argument("deviceId", deviceId)}));
    }

    void kickoutOnlineDevice(shared_rpc::Result& reply, const std::string& clientInfo,
                             const std::string& deviceId) override {
        admit(*store_, reply, "kickoutOnlineDevice",
              arguments({argument("clientInfo", clientInfo), argument("deviceId", deviceId)}));
    }

private:
    // Code 200 with the account's session, which both services accept from now on.
    void grant(auth_rpc::LoginResult& reply, const SignInAccount& account) {
        // The session is entered before the reply is filled, so the token is already known when
        // the client gets it and makes its next call.
        accounts_->add(account.session);
        reply.resultcode = 200;
        reply.resultmsg = "ok";
        reply.__set_token(account.session.token);
        // Thrift has no unsigned integers, so an id above 2147483647 goes out negative; the client
        // sends it back in that form and loginWithDeviceBinding casts it back.
        reply.__set_userNumber(static_cast<std::int32_t>(account.session.user_id));
        reply.__set_privateKey(account.session.private_key);
        reply.__set_isSetupDevicePwd(account.setup_device_pwd);
        if (!account.mobile.empty()) reply.__set_bindMobile(account.mobile);
    }

    // 2528 with the binding: the client verifies the device and logs in with device binding.
    static void ask_device_verification(auth_rpc::LoginResult& reply, const SignInAccount& account) {
        // No token or private key is set and the AccountBook is not touched, so the client has no
        // session after this answer. The user number is what it needs for
        // sendVerificationCodeForDeviceBinding; mobile and email are given when the account has
        // them.
        reply.resultcode = kDeviceVerificationCode;
        reply.resultmsg = "verify this device";
        reply.__set_userNumber(static_cast<std::int32_t>(account.session.user_id));
        reply.__set_bindType(1);
        if (!account.mobile.empty()) reply.__set_bindMobile(account.mobile);
        if (!account.email.empty()) reply.__set_bindEmail(account.email);
    }

    // Shared with whoever installed the services, so accounts, records and sessions added after
    // installation are seen by the next call.
    std::shared_ptr<ServiceStore> store_;
    std::shared_ptr<SignInDesk> desk_;
    std::shared_ptr<AccountBook> accounts_;
};

// Serves page tokens out of the store; it keeps no state of its own.
class AuthorityHandler : public authority_rpc::AuthorityServiceNull {
public:
    explicit AuthorityHandler(std::shared_ptr<ServiceStore> store) : store_(std::move(store)) {}

    void getOpenJssdkAuthorityByToken(authority_rpc::OpenJssdkResult& reply,
                                      const std::string& openJssdkToken) override {
        if (!admit(*store_, reply, "getOpenJssdkAuthorityByToken",
                   argument("openJssdkToken", openJssdkToken)))
            return;
        const auto grant = store_->find<authority_rpc::OpenJssdkResult>(pageTokenKind, openJssdkToken);
        if (!grant) return refuse_with(reply, 404, "not found");
        // Replaces the whole reply, including what admit put into it. The result code and message
        // the client sees are thus those of the stored record, so they must be right when
        // store_page_token is called.
        reply = *grant;
    }

private:
    std::shared_ptr<ServiceStore> store_;
};

// Reads configurations, industries and versions from the store. The client's currentVersion goes
// to admit and is not used to choose the answer, so a client that is up to date still gets the
// full list.
class ConfigHandler : public config_rpc::ConfigServiceNull {
public:
    explicit ConfigHandler(std::shared_ptr<ServiceStore> store) : store_(std::move(store)) {}

    void getConfigsNoLogin(config_rpc::ConfigsResult& reply, const std::string& clientInfo,
                           const int32_t currentVersion) override {
        if (!admit(
                *store_, reply, "getConfigsNoLogin",
                arguments({argument("clientInfo", clientInfo), argument("currentVersion", currentVersion)})))
            return;
        answer_list(reply, store_->list<config_rpc::ConfigInfo>(configKind),
                    &config_rpc::ConfigsResult::__set_configs);
    }

    void getConfigs(config_rpc::ConfigsResult& reply, const int32_t currentVersion) override {
        if (!admit(*store_, reply, "getConfigs", argument("currentVersion", currentVersion))) return;
        answer_list(reply, store_->list<config_rpc::ConfigInfo>(configKind),
                    &config_rpc::ConfigsResult::__set_configs);
    }

    void getConfig(config_rpc::ConfigResult& reply, const std::string& urlType,
                   const int32_t currentVersion) override {
        if (!admit(*store_, reply, "getConfig",
                   arguments({argument("urlType", urlType), argument("currentVersion", currentVersion)})))
            return;
        answer_one(reply, store_->find<config_rpc::ConfigInfo>(configKind, urlType),
                   &config_rpc::ConfigResult::__set_config);
    }

    void getEnterConfigs(config_rpc::EnterConfigsResult& reply,
                         const std::vector<int32_t>& enterIds) override {
        // Joined with spaces for admit, so 3 and 5 become "3 5"; an empty request gives an empty
        // text.
        std::string ids;
        for (const auto id : enterIds) ids += (ids.empty() ? "" : " ") + std::to_string(id);
        if (!admit(*store_, reply, "getEnterConfigs", argument("enterIds", ids))) return;
        std::vector<config_rpc::EnterConfigInfo> found;
        // Results follow the order of the request, and an id asked for twice contributes its
        // configurations twice. An id with nothing stored adds nothing and does not fail the call.
        for (const auto id : enterIds) {
            const auto configs =
                store_->list<config_rpc::EnterConfigInfo>(enterConfigKind, std::to_string(id));
            found.insert(found.end(), configs.begin(), configs.end());
        }
        answer_list(reply, found, &config_rpc::EnterConfigsResult::__set_configs);
    }

    void getIndustrys(config_rpc::IndustrysResult& reply) override {
        if (!admit(*store_, reply, "getIndustrys", "")) return;
        answer_list(reply, store_->list<config_rpc::IndustryInfo>(industryKind),
                    &config_rpc::IndustrysResult::__set_industrys);
    }

    // The industry's number is the group under which store_industry_dept filed the departments.
    // Both sides turn it into text with std::to_string, so the keys agree.
    void getIndustryDepts(config_rpc::IndustryDeptsResult& reply, const int32_t industryId) override {
        if (!admit(*store_, reply, "getIndustryDepts", argument("industryId", industryId))) return;
        answer_list(reply,
                    store_->list<config_rpc::IndustryDept>(industryDeptKind, std::to_string(industryId)),
                    &config_rpc::IndustryDeptsResult::__set_industryDepts);
    }

    void getIndustryDutys(config_rpc::IndustryDutysResult& reply, const int32_t industryId) override {
        if (!admit(*store_, reply, "getIndustryDutys", argument("industryId", industryId))) return;
        answer_list(reply,
                    store_->list<config_rpc::IndustryDuty>(industryDutyKind, std::to_string(industryId)),
                    &config_rpc::IndustryDutysResult::__set_industryDutys);
    }

    void getLatestVersion(config_rpc::VersionResult& reply, const std::string& sid, const int16_t deviceType,
                          const std::string& version) override {
        if (!admit(*store_, reply, "getLatestVersion",
                   arguments({argument("sid", sid), argument("deviceType", deviceType),
                              argument("version", version)})))
            return;
        // A version stored for the client's channel, else one offered to every channel.
        auto latest = store_->find<config_rpc::VersionInfo>(versionKind, sid);
        // A version stored for the channel wins even when the general one is newer: the version
        // numbers are not compared, neither with each other nor with the one the client sent.
        if (!latest) latest = store_->find<config_rpc::VersionInfo>(versionKind, any_channel_sid);
        answer_one(reply, latest, &config_rpc::VersionResult::__set_result);
    }

private:
    std::shared_ptr<ServiceStore> store_;
};

}  // namespace

// Visible outside this file's unnamed namespace, so an account can be stored with this digest in
// place of its plain password. The inner hash goes in as its 32 upper-case characters, not as 16
// raw bytes.
std::string password_digest(const std::string& password, const std::string& salt) {
    return md5_upper_hex(md5_upper_hex(password + salt));
}

// Appends without looking for an equal account. The lookups return the first match, so of two
// accounts with the same name the one added earlier is used.
void SignInDesk::add(SignInAccount account) {
    std::lock_guard lock(mutex_);
    accounts_.push_back(std::move(account));
}

// Replaces the earlier observer; an empty function turns the reports off.
void SignInDesk::set_refusal_observer(
    std::function<void(std::size_t, std::int32_t, const std::string&)> observer) {
    std::lock_guard lock(mutex_);
    refusal_observer_ = std::move(observer);
}

void SignInDesk::report_refusal(std::size_t account_length, std::int32_t code,
                                const std::string& reason) const {
    std::function<void(std::size_t, std::int32_t, const std::string&)> observer;
    {
        // The observer is copied under the lock and called after it is released, so it may call
        // the desk itself and a slow one does not hold up other sign-ins. One replaced at that
        // very moment can still get this last report.
        std::lock_guard lock(mutex_);
        observer = refusal_observer_;
    }
    if (observer) observer(account_length, code, reason);
}

namespace {
// Returns a copy, not a reference, so the caller can go on using the account after the desk's lock
// is released and the list has changed. It takes no lock itself: the lookups below hold it during
// the call.
template <class Match>
std::optional<SignInAccount> find_account(const std::vector<SignInAccount>& accounts, Match match) {
    const auto found = std::find_if(accounts.begin(), accounts.end(), match);
    return found == accounts.end() ? std::nullopt : std::optional<SignInAccount>(*found);
}
}  // namespace

std::optional<SignInAccount> SignInDesk::by_name(const std::string& account) const {
    std::lock_guard lock(mutex_);
    return find_account(accounts_, [&](const SignInAccount& a) { return a.account == account; });
}

std::optional<SignInAccount> SignInDesk::by_mobile(const std::string& mobile) const {
    std::lock_guard lock(mutex_);
    // Without the empty test, a request with no mobile would match the first account that has
    // none.
    return find_account(accounts_,
                        [&](const SignInAccount& a) { return !mobile.empty() && a.mobile == mobile; });
}

std::optional<SignInAccount> SignInDesk::by_user(std::uint32_t user_id) const {
    std::lock_guard lock(mutex_);
    return find_account(accounts_, [&](const SignInAccount& a) { return a.session.user_id == user_id; });
}

// Keeps the code and returns a copy of it. Earlier codes for the same recipient stay in the list
// and go on being accepted.
IssuedCode SignInDesk::issue(const std::string& to) {
    std::lock_guard lock(mutex_);
    // Counted from the codes already held, so the count and the push below must happen under one
    // lock, or two calls could get the same number.
    const auto n = codes_.size() + 1;
    // The product is reduced first and 100000 added last, which keeps the code at six digits,
    // 100000 to 999999. The first is "ID-1" with 100000 + 7919 = 107919, the second "ID-2" with
    // 115838. The sequence is the same after each clear().
    IssuedCode code{to, "ID-" + std::to_string(n), std::to_string(100000 + n * 7919 % 900000)};
    codes_.push_back(code);
    return code;
}

std::vector<IssuedCode> SignInDesk::issued() const {
    std::lock_guard lock(mutex_);
    return codes_;
}

// All three values must come from one issued code: the identification of one and the verification
// of another do not match, even for the same recipient. A match does not use the code up; it holds
// until clear().
bool SignInDesk::check(const std::string& to, const std::string& identification,
                       const std::string& verification) const {
    std::lock_guard lock(mutex_);
    return std::any_of(codes_.begin(), codes_.end(), [&](const IssuedCode& code) {
        return code.to == to && code.identification_code == identification &&
               code.verification_code == verification;
    });
}

// Drops accounts and codes together, and the numbering starts again at "ID-1". The refusal
// observer stays, and so do the sessions already granted, which live in the AccountBook.
void SignInDesk::clear() {
    std::lock_guard lock(mutex_);
    accounts_.clear();
    codes_.clear();
}

// Filed under the device's own id with no group, since the handler lists the whole kind.
void store_authorized_device(ServiceStore& store, const auth_rpc::DeviceInfo& device) {
    store.put(authorizedDeviceKind, device.deviceId, "", device);
}

void store_online_device(ServiceStore& store, const auth_rpc::DeviceInfo& device) {
    store.put(onlineDeviceKind, device.deviceId, "", device);
}

// There is one switch, so the kind's name serves as its key too; getAuthorizedDevices looks it up
// in the same way.
void store_open_device_authentication(ServiceStore& store, bool open) {
    auth_rpc::AuthorizedDevicesResult flag;
    flag.__set_openDeviceAuthentication(open);
    store.put(deviceSwitchKind, deviceSwitchKind, "", flag);
}

// The key comes from the record itself: jssdkToken must be filled in, as it is what the client's
// openJssdkToken is matched against.
void store_page_token(ServiceStore& store, const authority_rpc::OpenJssdkResult& grant) {
    store.put(pageTokenKind, grant.jssdkToken, "", grant);
}

// The earlier record of the same urlType is erased first, so storing again replaces it and the
// lists do not show both.
void store_config(ServiceStore& store, const config_rpc::ConfigInfo& config) {
    store.erase(configKind, config.urlType);
    store.put(configKind, config.urlType, "", config);
}

// The third argument of put is the group a record is listed by, here the enterId. getEnterConfigs
// asks for that group, so a config with the wrong enterId is not found under the expected one.
void store_enter_config(ServiceStore& store, const config_rpc::EnterConfigInfo& config) {
    store.put(enterConfigKind, config.urlType, std::to_string(config.enterId), config);
}

void store_industry(ServiceStore& store, const config_rpc::IndustryInfo& industry) {
    store.put(industryKind, std::to_string(industry.id), "", industry);
}

void store_industry_dept(ServiceStore& store, std::int32_t industry_id,
                         const config_rpc::IndustryDept& dept) {
    store.put(industryDeptKind, dept.deptId, std::to_string(industry_id), dept);
}

// The duty's number is its key and the industry's number its group; exchanging them would make
// getIndustryDutys list by duty.
void store_industry_duty(ServiceStore& store, std::int32_t industry_id,
                         const config_rpc::IndustryDuty& duty) {
    store.put(industryDutyKind, std::to_string(duty.dutyId), std::to_string(industry_id), duty);
}

// A version meant for all channels must carry any_channel_sid as its sid, the key getLatestVersion
// falls back to.
void store_version(ServiceStore& store, const config_rpc::VersionInfo& version) {
    store.put(versionKind, version.sid, "", version);
}

// Takes the sid the version was stored with. Once a channel's own version is gone, that channel
// gets the general one again, if there is one.
void withdraw_version(ServiceStore& store, const std::string& sid) {
    store.erase(versionKind, sid);
}

// The store is copied into the first two handlers and moved into the last. A handler added after
// that line would get an empty pointer, so the move must stay in the final use.
void install_account_services(RpcService& service, std::shared_ptr<ServiceStore> store,
                              std::shared_ptr<SignInDesk> desk, std::shared_ptr<AccountBook> accounts) {
    service.install<auth_rpc::AuthenticationServiceIf>(
        std::make_shared<AuthenticationHandler>(store, std::move(desk), std::move(accounts)));
    service.install<authority_rpc::AuthorityServiceIf>(std::make_shared<AuthorityHandler>(store));
    service.install<config_rpc::ConfigServiceIf>(std::make_shared<ConfigHandler>(std::move(store)));
}

}  // namespace loopback
