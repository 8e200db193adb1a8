/*
 * Keeps sign-in accounts in the service store, each as one row of length-prefixed fields, and
 * reads them back at start-up. Writing and reading rely on the same field order, with the user id
 * last, so a field added on one side must be added at the same place on the other. Loading passes
 * over rows that do not decode and hands each remaining account to the sign-in desk, and its
 * session to the account book.
 */
#include "peers/loopback/account_store.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace loopback {
namespace {

constexpr const char* accountKind = "sign_in_account";

// Fields as "<length>:<bytes>" one after the other, so any byte may appear in a field.
void add_field(std::string& row, std::string_view field) {
    // The size counts bytes, not characters: "abc" becomes "3:abc" and an empty field "0:".
    row += std::to_string(field.size());
    row += ':';
    row += field;
}

// Takes one field off the front of the row, so repeated calls walk through it. On failure the row
// is left as it was.
std::optional<std::string> next_field(std::string_view& row) {
    const std::size_t colon = row.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::size_t length = 0;
    const auto parsed = std::from_chars(row.data(), row.data() + colon, length);
    // The digits must reach right up to the colon, and the length must fit in what follows it.
    // Subtracting from the row's size, not adding to the length, keeps a huge length from wrapping
    // round.
    if (parsed.ec != std::errc() || parsed.ptr != row.data() + colon || length > row.size() - colon - 1)
        return std::nullopt;
    std::string field(row.substr(colon + 1, length));
    row.remove_prefix(colon + 1 + length);
    return field;
}

std::optional<SignInAccount> decoded(std::string_view row) {
    SignInAccount account;
    std::string* const texts[] = {
        &account.account, &account.salt,          &account.password_digest,    &account.challenge,
        &account.mobile,  &account.session.token, &account.session.private_key};
    for (std::string* text : texts) {
        auto field = next_field(row);
        if (!field) return std::nullopt;
        *text = std::move(*field);
    }
    const auto user = next_field(row);
    if (!user ||
        std::from_chars(user->data(), user->data() + user->size(), account.session.user_id).ec != std::errc())
        return std::nullopt;
    return account;
}

}  // namespace

void store_sign_in_account(ServiceStore& store, const SignInAccount& account) {
    // An account read back has an empty password, so storing it again keeps its digest; only a new
    // password is hashed with the salt.
    const std::string digest =
        account.password.empty() ? account.password_digest : password_digest(account.password, account.salt);
    std::string row;
    for (std::string_view field :
         {std::string_view(account.account), std::string_view(account.salt), std::string_view(digest),
          std::string_view(account.challenge), std::string_view(account.mobile),
          std::string_view(account.session.token), std::string_view(account.session.private_key)})
        add_field(row, field);
    add_field(row, std::to_string(account.session.user_id));
    store.put_bytes(accountKind, account.account, std::string(), row);
}

std::vector<SignInAccount> stored_sign_in_accounts(const ServiceStore& store) {
    std::vector<SignInAccount> accounts;
    for (const std::string& row : store.list_bytes(accountKind, std::nullopt))
        if (auto account = decoded(row)) accounts.push_back(std::move(*account));
    return accounts;
}

void load_sign_in_accounts(const ServiceStore& store, SignInDesk& desk, AccountBook& book) {
    for (SignInAccount& account : stored_sign_in_accounts(store)) {
        // The session is copied into the book before the next line moves the whole account away.
        book.add(account.session);
        desk.add(std::move(account));
    }
}

}  // namespace loopback
