#pragma once

#include <memory>

#include "interface/interface_base.h"

namespace qel::talkpane {

struct interface_release {
    void operator()(kx::interface_base* held) const {
        if (held) held->release();
    }
};
template <class T>
using held_interface = std::unique_ptr<T, interface_release>;

// Asks the host for another module's interface T (by T::interface_name) at the time of the call;
// null, with the log line "query_interface [name] from [module] failed", when it does not
// answer. The caller releases it by dropping the holder.
void* ask_module_interface(const wchar_t* module_id, const wchar_t* name);
template <class T>
held_interface<T> ask_module(const wchar_t* module_id) {
    return held_interface<T>(static_cast<T*>(ask_module_interface(module_id, T::interface_name)));
}

}  // namespace qel::talkpane
