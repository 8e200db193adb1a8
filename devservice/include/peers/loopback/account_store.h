#pragma once

#include <vector>

#include "peers/loopback/account_services.h"
#include "peers/loopback/accounts.h"
#include "peers/loopback/service_store.h"

// The sign-in accounts a store keeps for the program: the login name, the salt, the password's
// digest H(H(password + salt)) (never the password), the challenge, the mobile number and the
// session a login grants.
namespace loopback {

void store_sign_in_account(ServiceStore& store, const SignInAccount& account);
// In the order stored; each with its digest and an empty password.
std::vector<SignInAccount> stored_sign_in_accounts(const ServiceStore& store);
// Puts every stored account at the desk and its session in the book.
void load_sign_in_accounts(const ServiceStore& store, SignInDesk& desk, AccountBook& book);

}  // namespace loopback
