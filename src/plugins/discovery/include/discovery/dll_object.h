#pragma once

#include <memory>

#include "interface/dll_object_base.h"
#include "interface/statebank_wrapper.h"

namespace qel::discovery {

class dlg_impl;
class discovery_impl;

// The discovery plug-in's module object: registers the main window's discovery tab with its
// panel and answers "idiscovery_interface". It subscribes to no event.
class dll_object : public kx::dll_object_base {
public:
    dll_object();
    ~dll_object() override;

    bool query_interface(void** out, const wchar_t* name) override;
    bool on_regist(kx::regist_info* info, kx::regist_out* out) override;
    void on_unregist() override;
    int32_t on_event(int32_t, int32_t, intptr_t, intptr_t, kx::event_param*) override { return 0; }

    dlg_impl* panel() const { return panel_.get(); }

private:
    kx::statebank_wrapper global_data_;
    std::unique_ptr<discovery_impl> interface_;
    std::unique_ptr<dlg_impl> panel_;
};

// What the plug-in keeps of its registration: the host and its global-data table.
struct plugin_services {
    kx::imain* host = nullptr;
    kx::statebank_wrapper* global_data = nullptr;
};
plugin_services& services();

}  // namespace qel::discovery
