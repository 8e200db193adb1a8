#pragma once

#include "interface/pub/iim_auth.h"
#include "svcbridge/auth_sdk.h"

namespace qel::pub {

// The authentication facade. The password login and the token re-login are filed under one
// request name (svcbridge/login_request.h) for the login result handler.
class ParloAuthImpl : public IImAuth {
public:
    explicit ParloAuthImpl(AuthSdk sdk = {}) : sdk_(sdk) {}

    // The facade lives as long as the library; no holder can free it.
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }

    std::wstring GetHashKey() override;
    std::wstring GetClientInfo() override;
    uint32_t Authentication(int32_t status) override;
    uint32_t LoginWithAccountPwd(const wchar_t* account, const wchar_t* password,
                                 int32_t interactive) override;
    uint32_t SendVerificationCodeForLogin(const std::wstring& mobile) override;
    uint32_t Logout() override;
    uint32_t LoginWithDeviceBinding(uint32_t userNumber, const std::wstring& identificationCode,
                                    const std::wstring& verificationCode) override;
    uint32_t SendVerificationCodeForDeviceBinding(uint32_t userNumber, uint8_t useSendType) override;

private:
    AuthSdk sdk_;
};

// The process's one authentication facade, over the SDK.
ParloAuthImpl& authFacade();

}  // namespace qel::pub
