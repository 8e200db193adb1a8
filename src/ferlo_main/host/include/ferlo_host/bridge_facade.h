#pragma once

#include "ferlo_host/dll_manager.h"
#include "ferlo_host/main_object.h"
#include "interface/interface_base.h"
#include "interface/module_ids.h"

namespace ferlo {

// A facade of the bridge, released with the holder; empty when the bridge is not loaded.
template <class Facade>
qel::kx::iface_holder<Facade> bridge_facade(const wchar_t* name) {
    dll_manager* manager = dll_manager::current();
    void* found = nullptr;
    if (!manager || !manager->main().query_interface_ex(&found, qel::kx::module_ids::svcbridge, name) ||
        !found)
        return qel::kx::iface_holder<Facade>();
    return qel::kx::iface_holder<Facade>(static_cast<Facade*>(found));
}

}  // namespace ferlo
