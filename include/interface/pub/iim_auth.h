#pragma once

#include <cstdint>
#include <string>

#include "interface/interface_base.h"
#include "interface/module_ids.h"

namespace qel::pub {

// The SDK bridge's authentication facade ("idll.svcbridge.dll"): signing in with account and
// password, again with the stored token after a network loss, or with a bound device; the codes
// for these logins; signing out; the session's hash key and the client's identification text.
// Asynchronous operations return the request's id (0 when refused); the login answers arrive as
// WM_GLB_IM2UI_IM_REG_RET. Declaration order is slot order.
class IImAuth : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::IImAuth;

    virtual std::wstring GetHashKey() = 0;
    virtual std::wstring GetClientInfo() = 0;
    // `status`: the host's presence 0-5 (4 offline, refused). One such login at a time.
    virtual uint32_t Authentication(int32_t status) = 0;
    // `interactive` is 1 when a user watches the login (the login window).
    virtual uint32_t LoginWithAccountPwd(const wchar_t* account, const wchar_t* password,
                                         int32_t interactive) = 0;
    virtual uint32_t SendVerificationCodeForLogin(const std::wstring& mobile) = 0;
    virtual uint32_t Logout() = 0;
    virtual uint32_t LoginWithDeviceBinding(uint32_t userNumber, const std::wstring& identificationCode,
                                            const std::wstring& verificationCode) = 0;
    virtual uint32_t SendVerificationCodeForDeviceBinding(uint32_t userNumber, uint8_t useSendType) = 0;
};

}  // namespace qel::pub
