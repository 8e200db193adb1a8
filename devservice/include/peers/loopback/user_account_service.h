#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <rpc/UserService.h>
#include <string>
#include <vector>

#include "peers/loopback/account_services.h"
#include "peers/loopback/rpc_service.h"
#include "peers/loopback/service_store.h"

// The user service's account methods: registration and reset in steps that check what the
// client carries from one step into the next (the issued codes of the SignInDesk, the commit keys
// granted here), the password change, the identification check, account binding and the binding
// reads from the ServiceStore, and the profile reads of user_profiles.h. Every call is recorded
// with its arguments.
namespace loopback {

namespace user_rpc = ::pro::ferlo::vod::cross::client::user::service;

// A commit key granted after an accepted code: for `account`, to user `user_number`.
struct CommitGrant {
    std::string account;
    std::string commit_key;
    std::uint32_t user_number = 0;
};

// A password set by registration or reset, as the client sent it.
struct PasswordSet {
    std::string account;
    std::uint32_t user_number = 0;
    std::string user_name;  // empty for a reset
    std::string password;
};

// The registration state: granted commit keys, the passwords set, the identification numbers
// the service accepts. Registered users get numbers from `first_user_number` on.
class RegistrationDesk {
public:
    static constexpr std::uint32_t first_user_number = 70001;

    CommitGrant grant(const std::string& account, std::uint32_t user_number);
    // The grant of `commit_key` when it was granted for `account`.
    std::optional<CommitGrant> granted(const std::string& account, const std::string& commit_key) const;
    std::uint32_t next_user_number();

    void set_password(PasswordSet set);
    std::vector<PasswordSet> passwords() const;

    void accept_identification(const std::string& number);
    bool accepts_identification(const std::string& number) const;

    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<CommitGrant> grants_;
    std::vector<PasswordSet> passwords_;
    std::vector<std::string> identifications_;
    std::uint32_t registered_ = 0;
};

// The binding record answered for its user number.
void store_user_binding(ServiceStore& store, const user_rpc::UserBindingInfo& binding);

// Installs the user service in `service`; codes are issued to "reg:", "reset:" and "bind:" with
// the account.
void install_user_account_service(RpcService& service, std::shared_ptr<ServiceStore> store,
                                  std::shared_ptr<SignInDesk> codes, std::shared_ptr<RegistrationDesk> desk);

}  // namespace loopback
