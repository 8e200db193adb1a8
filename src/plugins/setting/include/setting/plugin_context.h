#pragma once

#include <cstdint>

#include "framework_ui/plugin_services.h"
#include "interface/data_interface.h"
#include "interface/ipemo_op.h"

namespace qel::setting {

// What the module object takes at registration for the window and its pages. All null until
// then, and again once the module object is gone.
struct plugin_context : kx::host_services {
    // The global data's root, asked for on its own, and the process-wide settings made from it.
    glb::ipemo_op* pemo_op = nullptr;
    glb::icfg_mgr* cfg = nullptr;
    // The data store's hot-key map (a process-wide object: no reference is held).
    data::ihotkey* hotkey = nullptr;
};

using this_plugin = kx::plugin_services_of<plugin_context>;

inline plugin_context& context() {
    return this_plugin::services();
}
// The module's own event bus, apart from the toolkit's global centre: the host's system events
// reach the pages through it.
inline UiLib::EventCenter& module_event_center() {
    return this_plugin::event_center();
}

// Posts a system event of type 3 without payload; nothing while the module object is gone.
void post_data_event(int32_t event_id, intptr_t wparam);
// EVT_CONFIG_CHANGED with the configuration item.
void post_config_item(int32_t item);

// Runs `work` with `object` locked (its own critical section).
template <class Object, class Work>
void locked(Object* object, Work&& work) {
    if (!object) return;
    object->lock();
    kx::interface_lock guard(object);
    work(*object);
}

}  // namespace qel::setting
