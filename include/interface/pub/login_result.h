#pragma once

#include <cstdint>

#include "interface/interface_base.h"
#include "interface/istr.h"

namespace qel::pub {

// The outcome of a login as it travels with WM_GLB_IM2UI_IM_REG_RET (failure, wparam -1),
// EVT_LOGIN_NEED_AUTH and EVT_LOGIN_AUTH_RESULT (a failed device-binding login). Windows read the
// members directly, so their order and widths are part of the interface; each text points at a
// string object the result owns.
class ILoginResult : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"ILoginResult";

    int32_t code = 0;
    kx::istr* msg = nullptr;
    // 1 when a user watches the login (also every device-binding login), 0 for a silent re-login.
    int32_t loginFlag = 0;
    // The user number; set only when the device must be verified.
    uint32_t uid = 0;
    uint8_t flag = 0;
    uint8_t bindType = 0;
    kx::istr* bindMobile = nullptr;
    kx::istr* bindEmail = nullptr;
};

class LoginResultImpl final : public ILoginResult {
public:
    LoginResultImpl() {
        msg = &msgText;
        bindMobile = &bindMobileText;
        bindEmail = &bindEmailText;
    }
    LoginResultImpl(const LoginResultImpl&) = delete;
    LoginResultImpl& operator=(const LoginResultImpl&) = delete;

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }

    kx::str_impl msgText;
    kx::str_impl bindMobileText;
    kx::str_impl bindEmailText;
};

}  // namespace qel::pub
