#pragma once

#include <string>
#include <vector>

namespace parlo::service {

// The remote methods sent while no account is logged in, and sent unencrypted.
extern const std::vector<std::string> noLoginMethods;

// True when `method` equals an entry byte for byte.
bool isNoLoginMethod(const std::string& method);
// True when a call of `method` has to wait for a login: not a no-login method, and the account
// is not authenticated.
bool needsLogin(const std::string& method);

}  // namespace parlo::service
