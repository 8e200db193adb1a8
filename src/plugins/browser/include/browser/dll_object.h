#pragma once

#include <memory>

#include "browser/browser_interfaces.h"
#include "interface/dll_object_base.h"
#include "interface/statebank_wrapper.h"

namespace qel::browser {

// The browser plug-in's module object: binds its log, the global data and the download history
// when registered, subscribes the token, sign-in and page-grant events and hands them to the
// toolkit's event centre (22230, 22239) or its own (24374).
class dll_object : public kx::dll_object_base {
public:
    dll_object();
    ~dll_object() override;

    bool query_interface(void** out, const wchar_t* name) override;
    bool on_regist(kx::regist_info* info, kx::regist_out* out) override;
    void on_unregist() override;
    int32_t on_event(int32_t event_type, int32_t event_id, intptr_t wparam, intptr_t lparam,
                     kx::event_param* param) override;

private:
    void subscribe_events(void* module);

    kx::statebank_wrapper global_data_;
    std::unique_ptr<browser_interface_impl> interface_;
};

}  // namespace qel::browser
