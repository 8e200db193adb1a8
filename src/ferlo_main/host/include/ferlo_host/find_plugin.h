#pragma once

#include "ferlo_host/dll_manager.h"
#include "ferlo_host/main_object.h"
#include "interface/interface_base.h"

namespace ferlo {

// The interface `Interface` of the loaded module `module`, held for one use; empty when the
// module is not there or does not answer it.
template <class Interface>
qel::kx::iface_holder<Interface> find_plugin(const wchar_t* module) {
    void* found = nullptr;
    if (!host().query_interface_ex(&found, module, Interface::interface_name) || !found)
        return qel::kx::iface_holder<Interface>();
    return qel::kx::iface_holder<Interface>(static_cast<Interface*>(found));
}

}  // namespace ferlo
