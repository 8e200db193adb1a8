#pragma once

#include "framework_ui/plugin_services.h"

namespace qel::meetroom {

// What keys meetroom's shared objects: the plug-in keeps no services record of its own.
struct plugin_shared {};

// meetroom's own event centre: every window of the plug-in registers its handlers here; worker
// threads and the session callback only post to it.
inline UiLib::EventCenter& meetroom_event_center() {
    return kx::plugin_services_of<plugin_shared>::event_center();
}

}  // namespace qel::meetroom
