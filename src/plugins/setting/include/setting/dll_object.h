#pragma once

#include "interface/dll_object_base.h"
#include "interface/statebank_wrapper.h"

namespace qel::setting {

// The settings plug-in's module object: at registration it takes the host, the global data with
// its settings and the data store's hot keys, and subscribes the events its pages follow, which
// it hands on through the module's own event bus.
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
    kx::statebank_wrapper global_data_;
};

}  // namespace qel::setting
