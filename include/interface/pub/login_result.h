#pragma once

#include <cstdint>

#include "interface/interface_base.h"
#include "interface/istr.h"

namespace qel::pub {

// The outcome of a login as it travels with WM_GLB_IM2UI_IM_REG_RET (failure, wparam -1) and
// EVT_LOGIN_NEED_AUTH. Windows read the members directly, so their order and widths are part of
// the interface; each text points at a string object the result owns.
class ILoginResult : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"ILoginResult";

    int32_t code = 0;
    kx::istr* msg = nullptr;
    // The interactive flag the login was requested with (1: the login window's); 1 for a
    // device-binding login.
    int32_t loginFlag = 0;
    // The user number; set for a login that needs device verification.
    uint32_t uid = 0;
    uint8_t flag = 0;
    uint8_t bindType = 0;
    kx::istr* bindMobile = nullptr;
    kx::istr* bindEmail = nullptr;
};

class LoginResultImpl final : public ILoginResult {
public:
    LoginResultImpl() {
        msg = &texts_[0];
        bindMobile = &texts_[1];
        bindEmail = &texts_[2];
    }

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }

private:
    kx::str_impl texts_[3];
};

}  // namespace qel::pub
