#pragma once

#include "interface/host_plugin_interfaces.h"

namespace qel::discovery {

class dlg_impl;

// "idiscovery_interface": one object for the module's life; it forwards to the panel while the
// module object has one.
class discovery_impl : public idiscovery_interface {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }
    void release() override {}

    void attach(dlg_impl* panel) { panel_ = panel; }
    void load_workdesk(int32_t ent_id) override;

private:
    dlg_impl* panel_ = nullptr;
};

}  // namespace qel::discovery
