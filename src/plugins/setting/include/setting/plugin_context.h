#pragma once

#include <cstdint>
#include <uilib/event_center.h>

#include "interface/data_interface.h"
#include "interface/imain.h"
#include "interface/ipemo_op.h"
#include "interface/statebank_wrapper.h"

namespace qel::setting {

// What the module object takes at registration for the window and its pages. All null until
// then, and again once the module object is gone.
struct plugin_context {
    kx::imain* host = nullptr;
    kx::statebank_wrapper* global_data = nullptr;
    // The global data's root, asked for on its own, and the process-wide settings made from it.
    glb::ipemo_op* pemo_op = nullptr;
    glb::icfg_mgr* cfg = nullptr;
    // The data store's hot-key map (a process-wide object: no reference is held).
    data::ihotkey* hotkey = nullptr;
};

plugin_context& context();

// The module's own event bus, apart from the toolkit's global centre: the host's system events
// reach the pages through it.
UiLib::EventCenter& module_event_center();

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
