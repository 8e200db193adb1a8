#pragma once

#include <cstdint>
#include <string>

#include "interface/interface_base.h"
#include "interface/istr.h"

namespace qel::pub {

// The outcome of a login the login window reads: a failed login (WM_GLB_IM2UI_IM_REG_RET), the
// service's demand to verify the device first (EVT_LOGIN_NEED_AUTH) and a failed device-binding
// login (EVT_LOGIN_AUTH_RESULT). Read by position; each text pointer points at a string embedded
// in the same object, which lives and dies with it.
class ILoginResult : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"ILoginResult";
};

class LoginResultImpl : public ILoginResult {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }

    int32_t code = 0;
    kx::istr* msg = &msgText;
    // 1 when a user watches the login (also every device-binding login), 0 for a silent re-login.
    int32_t loginFlag = 0;
    // Set only when the device must be verified.
    uint32_t uid = 0;
    uint8_t flag = 0;
    uint8_t bindType = 0;
    kx::istr* bindMobile = &bindMobileText;
    kx::istr* bindEmail = &bindEmailText;
    kx::str_impl msgText;
    kx::str_impl bindMobileText;
    kx::str_impl bindEmailText;
};

}  // namespace qel::pub
