#pragma once

#include <cstdint>
#include <memory>

#include "parlo/service/result/account_results.h"

namespace qel::pub {

// The result handlers of the authentication facade.
class AuthServiceHandler {
public:
    using BaseResult = parlo::service::result::BaseResult;
    using LoginResult = parlo::service::result::LoginResult;
    using VerificationCodeResult = parlo::service::result::VerificationCodeResult;

    // Every login's answer (docs/svcbridge.md, "Login result"). Ends the running re-login first,
    // whatever the outcome, and forgets the login password once the answer is handled.
    static void OnLoginResult(std::uint32_t reqid, std::shared_ptr<LoginResult> result);
    static void OnSendVerificationCodeForLogin(std::uint32_t reqid,
                                               std::shared_ptr<VerificationCodeResult> result);
    // EVT_SEND_CODE_FOR_DEVICE_BINDING_SUCCESS with the identification code as a text, or _FAILED
    // with the code and the service's text; the identification code is never logged.
    static void OnSendVerificationCodeForDeviceBinding(std::uint32_t reqid,
                                                       std::shared_ptr<VerificationCodeResult> result);
    // Stores the logout time as the user's last offline time, whatever the code; posts nothing.
    static void OnLogout(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
};

}  // namespace qel::pub
