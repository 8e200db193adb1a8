#pragma once

#include "interface/imain.h"
#include "sipua/play.h"
#include "uilib/event_center.h"

namespace qel::player {

// What the module's parts share: the host kept at registration and the play library's
// voice-message entry point (the module's import; tests hand their own or none).
struct plugin_context {
    kx::imain* host = nullptr;
    sipua::get_vmsg_api_fn vmsg_api = nullptr;
};
plugin_context& context();

// The module's own event bus: the host's events reach the player's windows through it.
UiLib::EventCenter& module_event_center();

}  // namespace qel::player
