#pragma once

#include <cstdint>
#include <string>

#include "parlo/sdk.h"
#include "parlo/service/auth.h"

namespace qel::pub {

// The SDK functions the authentication facade calls. The process's facade uses the SDK's own;
// tests hand a facade plain functions to see what reaches the SDK and to make it refuse.
struct AuthSdk {
    using Service = parlo::service::Auth;

    std::wstring (*getHashKey)() = Service::GetHashKey;
    std::wstring (*getClientInfo)() = Service::GetClientInfo;
    decltype(&Service::Authentication) authentication = Service::Authentication;
    void (*initIMService)(const std::wstring& host, std::uint16_t port) = ::SDKInitIMService;
    decltype(&Service::LoginWithAccountPwd) loginWithAccountPwd = Service::LoginWithAccountPwd;
    decltype(&Service::SendVerificationCodeForLogin) sendVerificationCodeForLogin =
        Service::SendVerificationCodeForLogin;
    decltype(&Service::Logout) logout = Service::Logout;
    decltype(&Service::LoginWithDeviceBinding) loginWithDeviceBinding = Service::LoginWithDeviceBinding;
    decltype(&Service::SendVerificationCodeForDeviceBinding) sendVerificationCodeForDeviceBinding =
        Service::SendVerificationCodeForDeviceBinding;
};

}  // namespace qel::pub
