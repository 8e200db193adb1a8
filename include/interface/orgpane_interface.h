#pragma once

#include <cstdint>

#include "interface/interface_base.h"
#include "interface/module_ids.h"

// The directory plug-in ("iorgpane_interface" of "idll.orgpane.dll"), called on the UI thread.
// Declaration order is slot order.
namespace qel::orgpane {
class iorgpane_interface : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::iorgpane_interface;
    // The web page of "pc_creat_organization_url" in the main panel.
    virtual void open_create_organization() = 0;
    // That enterprise's directory tree loaded again; false when the directory panel does not exist.
    virtual bool reload_enterprise(uint32_t ent_id) = 0;
};
}  // namespace qel::orgpane
