#pragma once

#include "parlo/service/result/account_results.h"
#include "svcbridge/result_callback.h"

namespace qel::pub {

// The body of AuthServiceHandler::OnLoginResult inside the result-handler frame: decides the
// login for the whole client (docs/svcbridge.md, "Login result").
void HandleLoginResult(const FiledArguments& args, parlo::service::result::LoginResult& result);

// Empties the module's copy of the login password, overwriting its characters first.
void ForgetLoginPassword();

}  // namespace qel::pub
