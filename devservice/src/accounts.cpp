/*
 * Holds accounts and login refusals by user id, with one mutex over both, and fills the book from
 * a text file. Lookups return copies, so a caller keeps its result after the lock is released. The
 * file is read to its end before anything is added, so a bad line leaves the book as it was.
 */
#include "peers/loopback/accounts.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

namespace loopback {

void AccountBook::add(Account account) {
    std::lock_guard lock(mutex_);
    const std::uint32_t id = account.user_id;
    // An account already held under this id is replaced.
    accounts_[id] = std::move(account);
}

void AccountBook::refuse_login(std::uint32_t user_id, LoginRefusal refusal) {
    std::lock_guard lock(mutex_);
    // Refusals are kept apart from accounts, so one may be set for a user the book does not hold,
    // and adding an account does not lift it.
    refusals_[user_id] = std::move(refusal);
}

void AccountBook::allow_login(std::uint32_t user_id) {
    std::lock_guard lock(mutex_);
    refusals_.erase(user_id);
}

std::optional<Account> AccountBook::find(std::uint32_t user_id) const {
    std::lock_guard lock(mutex_);
    const auto found = accounts_.find(user_id);
    if (found == accounts_.end()) return std::nullopt;
    return found->second;
}

std::optional<Account> AccountBook::find_by_token_prefix(std::string_view token_prefix) const {
    std::lock_guard lock(mutex_);
    for (const auto& [id, account] : accounts_) {
        // An empty prefix would match every token, so it matches none. A token shorter than the
        // prefix compares unequal, since substr stops at its end.
        if (!token_prefix.empty() &&
            std::string_view(account.token).substr(0, token_prefix.size()) == token_prefix)
            return account;
    }
    return std::nullopt;
}

std::optional<LoginRefusal> AccountBook::refusal(std::uint32_t user_id) const {
    std::lock_guard lock(mutex_);
    const auto found = refusals_.find(user_id);
    if (found == refusals_.end()) return std::nullopt;
    return found->second;
}

bool load_accounts_file(const std::string& path, AccountBook& book, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::vector<Account> accounts;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        std::istringstream fields(line);
        std::string id_text;
        // Blank lines and those starting with '#' are skipped but still counted, so an error names
        // the line as an editor shows it.
        if (!(fields >> id_text) || id_text.front() == '#') continue;
        Account account;
        const auto parsed = std::from_chars(id_text.data(), id_text.data() + id_text.size(), account.user_id);
        std::string extra;
        // The id must be a whole non-zero number, so "12x" and "0" are refused, as is a line with
        // a missing or a fourth word.
        if (parsed.ec != std::errc() || parsed.ptr != id_text.data() + id_text.size() ||
            account.user_id == 0 || !(fields >> account.token >> account.private_key) || (fields >> extra)) {
            error = path + ":" + std::to_string(number) + ": expected \"user_id token private_key\"";
            return false;
        }
        accounts.push_back(std::move(account));
    }
    // When an id stands twice in the file, the later line wins.
    for (auto& account : accounts) book.add(std::move(account));
    return true;
}

}  // namespace loopback
