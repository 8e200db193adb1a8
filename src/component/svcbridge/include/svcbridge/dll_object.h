#pragma once

#include <atomic>
#include <string>

#include "interface/dll_object_base.h"
#include "interface/event_param.h"
#include "interface/imain.h"
#include "interface/statebank_wrapper.h"

namespace qel::pub {

// The module object of svcbridge.dll: at registration it starts the SDK and asks for the
// pre-login configuration and the latest client version; it hands out the facades by name.
class dll_object : public qel::kx::dll_object_base {
public:
    dll_object();
    // Stops the retry thread before the SDK shuts down: a retry must never reach a stopped SDK.
    ~dll_object() override;

    bool query_interface(void** out, const wchar_t* name) override;
    bool on_regist(qel::kx::regist_info* info, qel::kx::regist_out* out) override;

    qel::kx::imain* host() const { return main_; }
    qel::kx::statebank_wrapper& statebank() { return statebank_; }

    // Kept for the login result handler; never logged.
    std::wstring loginPassword;
    std::atomic<bool> bIsLogout{false};
    std::atomic<bool> bIsAuthenticating{false};
    std::atomic<bool> bIsLoginConfig{false};

private:
    qel::kx::statebank_wrapper statebank_;
    qel::kx::imain* main_ = nullptr;
};

// The process's module object, null while none exists.
dll_object* module_object();

// Posts a host event for the result handlers; dropped while no module object exists.
int32_t notify_event(int32_t event_type, int32_t event_id, intptr_t wparam, intptr_t lparam,
                     qel::kx::event_param* param);

}  // namespace qel::pub
