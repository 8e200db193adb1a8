#pragma once

#include "interface/imain.h"
#include "interface/statebank_wrapper.h"

namespace UiLib {
class EventCenter;
}

namespace qel::homeview {

class homeview_impl;

// What the plug-in reaches of the host: filled by the module object at registration and read by
// every page and control. Tests fill their own.
struct plugin_services {
    kx::imain* host = nullptr;
    kx::statebank_wrapper* global_data = nullptr;
    // The plug-in's interface object, for what its pages ask of it beyond the interface.
    homeview_impl* view = nullptr;
};

plugin_services& services();

// The plug-in's own event centre, made at its first use; pages and controls register their
// handlers there and the module object hands every host event to it.
UiLib::EventCenter& get_event_center();

// The module `module_id`'s interface T (one reference for the caller), or null when that module
// is not loaded or does not answer.
template <class T>
T* find_plugin(const wchar_t* module_id) {
    return kx::query_module_as<T>(services().host, module_id);
}

// The signed-in user's id (0 when unknown) and display name (empty when unknown).
uint32_t my_user_id();
std::wstring my_user_name();

}  // namespace qel::homeview
