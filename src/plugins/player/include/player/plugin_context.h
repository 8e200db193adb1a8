#pragma once

#include "framework_ui/plugin_services.h"
#include "sipua/play.h"

namespace qel::player {

// What the module's parts share: the host kept at registration and the play library's
// voice-message entry point (the module's import; tests hand their own or none).
struct plugin_context {
    kx::imain* host = nullptr;
    sipua::get_vmsg_api_fn vmsg_api = nullptr;
};
using this_plugin = kx::plugin_services_of<plugin_context>;

inline plugin_context& context() {
    return this_plugin::services();
}
// The module's own event bus: the host's events reach the player's windows through it.
inline UiLib::EventCenter& module_event_center() {
    return this_plugin::event_center();
}

}  // namespace qel::player
