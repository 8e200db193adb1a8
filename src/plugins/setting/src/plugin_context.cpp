#include "setting/plugin_context.h"

#include "interface/event_ids.h"

namespace qel::setting {

void post_data_event(int32_t event_id, intptr_t wparam) {
    if (kx::imain* host = context().host)
        host->dispatch_sys_event(kx::events::type_data, event_id, wparam, 0, nullptr);
}

void post_config_item(int32_t item) {
    post_data_event(kx::events::EVT_CONFIG_CHANGED, item);
}

}  // namespace qel::setting
