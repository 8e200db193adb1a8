#pragma once

#include "framework_ui/plugin_services.h"

namespace qel::homeview {

class homeview_impl;

// What the plug-in reaches of the host: filled by the module object at registration and read by
// every page and control. Tests fill their own.
struct plugin_services : kx::host_services {
    // The plug-in's interface object, for what its pages ask of it beyond the interface.
    homeview_impl* view = nullptr;
};

using this_plugin = kx::plugin_services_of<plugin_services>;

inline plugin_services& services() {
    return this_plugin::services();
}
inline UiLib::EventCenter& get_event_center() {
    return this_plugin::event_center();
}
template <class T>
T* find_plugin(const wchar_t* module_id) {
    return this_plugin::find_plugin<T>(module_id);
}
inline uint32_t my_user_id() {
    return this_plugin::user_id();
}
inline std::wstring my_user_name() {
    return this_plugin::user_name();
}

}  // namespace qel::homeview
