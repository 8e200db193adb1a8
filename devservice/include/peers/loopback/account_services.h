#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <rpc/AuthenticationService.h>
#include <rpc/AuthorityService.h>
#include <rpc/ConfigService.h>
#include <string>
#include <vector>

#include "peers/loopback/accounts.h"
#include "peers/loopback/rpc_service.h"
#include "peers/loopback/service_store.h"

// The authentication, authority and configuration services over a ServiceStore. The sign-in
// checks what the client proves itself: the password digest of the salt query's salt and
// challenge, the 2516 fallback's cipher text, the verification codes it issued. A granted login
// adds the account's session to the AccountBook, so encrypted calls and the long connection
// accept it. Every call is recorded with its arguments; a refused method answers its refusal.
namespace loopback {

namespace auth_rpc = ::pro::ferlo::aas::cross::client::authentication::service;
namespace authority_rpc = ::pro::ferlo::aas::cross::client::authority::service;
namespace config_rpc = ::pro::ferlo::sys::cross::client::config::service;

// The key (and IV) of the fallback's AES-128-CBC password: the service's documented value.
inline constexpr const char* kOriginallyUserKey = "5183729461527384";

// An account the authentication service signs in.
struct SignInAccount {
    std::string account;  // the login name
    std::string password;
    // H(H(password + salt)), kept instead of the password by a stored account (password empty).
    std::string password_digest;
    std::string salt;       // sent by the salt query when not empty
    std::string challenge;  // likewise
    std::string mobile;     // the verification-code login's number
    Account session;        // the user id, token and private key a login grants
    bool setup_device_pwd = false;
    // Answers the digest login with 2516 and accepts only the fallback.
    bool originally_user = false;
    // Answers a right account password with 2528 (this device must be verified first) and the
    // binding: the user number, `mobile` and `email`; the device-binding login grants the session.
    bool verify_device = false;
    std::string email;  // the bound e-mail address of the 2528 answer
};

// H(H(password + salt)): what the login's digest is made of besides the challenge.
std::string password_digest(const std::string& password, const std::string& salt);

// A verification code the service issued: to "mobile:<number>" or "user:<number>".
struct IssuedCode {
    std::string to;
    std::string identification_code;
    std::string verification_code;
};

// The sign-in tables: accounts and issued codes.
class SignInDesk {
public:
    void add(SignInAccount account);
    // Called with every refused account-password login: the account's length, the code and the
    // reason (never the account or the password).
    void set_refusal_observer(std::function<void(std::size_t, std::int32_t, const std::string&)> observer);
    void report_refusal(std::size_t account_length, std::int32_t code, const std::string& reason) const;
    std::optional<SignInAccount> by_name(const std::string& account) const;
    std::optional<SignInAccount> by_mobile(const std::string& mobile) const;
    std::optional<SignInAccount> by_user(std::uint32_t user_id) const;

    IssuedCode issue(const std::string& to);
    std::vector<IssuedCode> issued() const;
    // True when `to` was issued this pair of codes.
    bool check(const std::string& to, const std::string& identification,
               const std::string& verification) const;

    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<SignInAccount> accounts_;
    std::vector<IssuedCode> codes_;
    std::function<void(std::size_t, std::int32_t, const std::string&)> refusal_observer_;
};

// Filling the store, under the keys the services look them up by.
void store_authorized_device(ServiceStore& store, const auth_rpc::DeviceInfo& device);
void store_online_device(ServiceStore& store, const auth_rpc::DeviceInfo& device);
// Answered with the device list when set; left out of the reply otherwise.
void store_open_device_authentication(ServiceStore& store, bool open);
// The grant of a page token, found by its `jssdkToken`; the result code is the service's.
void store_page_token(ServiceStore& store, const authority_rpc::OpenJssdkResult& grant);
// The address of its `urlType`, in place of the one stored before.
void store_config(ServiceStore& store, const config_rpc::ConfigInfo& config);
void store_enter_config(ServiceStore& store, const config_rpc::EnterConfigInfo& config);
void store_industry(ServiceStore& store, const config_rpc::IndustryInfo& industry);
void store_industry_dept(ServiceStore& store, std::int32_t industry_id, const config_rpc::IndustryDept& dept);
void store_industry_duty(ServiceStore& store, std::int32_t industry_id, const config_rpc::IndustryDuty& duty);
// The channel of a version for every client: the client takes it as its own.
inline constexpr const char* any_channel_sid = "DEFAULT";
// The version answered to a getLatestVersion of its `sid`; one of `any_channel_sid` answers every
// sid that has none of its own.
void store_version(ServiceStore& store, const config_rpc::VersionInfo& version);
void withdraw_version(ServiceStore& store, const std::string& sid);

// Installs the three services in `service`.
void install_account_services(RpcService& service, std::shared_ptr<ServiceStore> store,
                              std::shared_ptr<SignInDesk> desk, std::shared_ptr<AccountBook> accounts);

}  // namespace loopback
