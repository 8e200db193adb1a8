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

    // Every login's answer. Ends the running re-login first, whatever the outcome; posts
    // WM_GLB_IM2UI_IM_REG_RET with wparam 1 on success (lparam the interactive flag of a password
    // or token login, 1 for a device-binding login), -1 on failure.
    static void OnLoginResult(std::uint32_t reqid, std::shared_ptr<LoginResult> result);
    static void OnSendVerificationCodeForLogin(std::uint32_t reqid,
                                               std::shared_ptr<VerificationCodeResult> result);
    // Posts EVT_SEND_CODE_FOR_DEVICE_BINDING_SUCCESS / _FAILED with the code as wparam.
    static void OnSendVerificationCodeForDeviceBinding(std::uint32_t reqid,
                                                       std::shared_ptr<VerificationCodeResult> result);
    // Records the logout time in the global data's configuration; posts nothing.
    static void OnLogout(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
};

}  // namespace qel::pub
