#pragma once

#include "framework_ui/plugin_services.h"
#include "interface/chat_extras_interface.h"
#include "picview/worker_pool.h"

namespace qel::picview {

// What the module object fills at registration for the viewer: the host, the global data and the
// image-record maker of the data store (null when the store did not answer).
struct plugin_context : kx::host_services {
    data::ichat_img_log_op* img_log_op = nullptr;
};

using this_plugin = kx::plugin_services_of<plugin_context>;

inline plugin_context& context() {
    return this_plugin::services();
}
// The module's own event bus: the host's system events reach the viewer through it.
inline UiLib::EventCenter& module_event_center() {
    return this_plugin::event_center();
}

// The threads of the full-size and thumbnail downloads, joined when the module goes.
worker_pool& download_workers();

}  // namespace qel::picview
