#pragma once

#include "interface/dll_object_base.h"
#include "interface/imain.h"
#include "interface/statebank_wrapper.h"

namespace qel::pub {

// The module object of svcbridge.dll: at registration it binds the log and the global data and
// starts the SDK, then asks for the pre-login configuration and the latest client version.
class dll_object : public qel::kx::dll_object_base {
public:
    dll_object();
    // Stops the retry thread and the notice worker before the SDK shuts down: neither a retry nor
    // a notice may reach a stopped SDK or run after the module is gone.
    ~dll_object() override;

    bool query_interface(void** out, const wchar_t* name) override;
    bool on_regist(qel::kx::regist_info* info, qel::kx::regist_out* out) override;

    qel::kx::imain* host() const { return main_; }
    qel::kx::statebank_wrapper& statebank() { return statebank_; }

private:
    qel::kx::statebank_wrapper statebank_;
    qel::kx::imain* main_ = nullptr;
};

// The process's module object, null while none exists.
dll_object* module_object();

}  // namespace qel::pub
