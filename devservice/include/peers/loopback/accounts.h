#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// The accounts both services know: who may log in on the long connection (user id and token),
// whose private key opens an encrypted RPC call (found by the first 16 bytes of the token), and
// which logins the test wants refused.
namespace loopback {

struct Account {
    std::uint32_t user_id = 0;
    std::string token;
    std::string private_key;
};

struct LoginRefusal {
    std::uint32_t code = 0;
    std::string message;
};

class AccountBook {
public:
    void add(Account account);
    // Every later login of `user_id` is answered with `refusal` instead of a session.
    void refuse_login(std::uint32_t user_id, LoginRefusal refusal);
    void allow_login(std::uint32_t user_id);

    std::optional<Account> find(std::uint32_t user_id) const;
    // The account whose token starts with `token_prefix` (16 bytes of an RPC header).
    std::optional<Account> find_by_token_prefix(std::string_view token_prefix) const;
    std::optional<LoginRefusal> refusal(std::uint32_t user_id) const;

private:
    mutable std::mutex mutex_;
    std::map<std::uint32_t, Account> accounts_;
    std::map<std::uint32_t, LoginRefusal> refusals_;
};

// Reads an accounts file: one account a line, "user_id token private_key" separated by blanks;
// empty lines and lines starting with '#' are skipped. Fails with the line number and reason.
bool load_accounts_file(const std::string& path, AccountBook& book, std::string& error);

}  // namespace loopback
