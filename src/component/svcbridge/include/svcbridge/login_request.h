#pragma once

// The request under which the password login and the token re-login are filed, and the indices
// of its parameters, shared by the authentication facade and the login result handler.

#include <cstdint>

namespace qel::pub::login_request {

inline constexpr const char* name = "parlo::service::AuthService::LoginWithAccountPwd";
// int32: 1 when a user watches the login, 0 for the token re-login.
inline constexpr std::uint32_t interactive = 0;
// parlo::types::IMStatus the login asked for.
inline constexpr std::uint32_t status = 1;

}  // namespace qel::pub::login_request
