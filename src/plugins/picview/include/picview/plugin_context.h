#pragma once

#include <uilib/event_center.h>

#include "interface/chat_extras_interface.h"
#include "interface/imain.h"
#include "interface/statebank_wrapper.h"
#include "picview/worker_pool.h"

namespace qel::picview {

// What the module object fills at registration for the viewer: the host, the global data and the
// image-record maker of the data store (null when the store did not answer).
struct plugin_context {
    kx::imain* host = nullptr;
    kx::statebank_wrapper* global_data = nullptr;
    data::ichat_img_log_op* img_log_op = nullptr;
};

plugin_context& context();

// The module's own event bus: the host's system events reach the viewer through it.
UiLib::EventCenter& module_event_center();

// The threads of the full-size and thumbnail downloads, joined when the module goes.
worker_pool& download_workers();

}  // namespace qel::picview
