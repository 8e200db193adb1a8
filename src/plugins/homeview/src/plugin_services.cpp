/*
 * Holds the plugin's one service record and one event center, both made on first use, and reads
 * the current user from that record.
 */
#include "homeview/plugin_services.h"

#include <uilib/event_center.h>

namespace qel::homeview {

plugin_services& services() {
    static plugin_services current;
    return current;
}

UiLib::EventCenter& get_event_center() {
    static UiLib::EventCenter center;
    return center;
}

// Gives 0 while global_data is null.
uint32_t my_user_id() {
    auto* data = services().global_data;
    return data ? static_cast<uint32_t>(data->user_mgr.get_user_number()) : 0;
}

std::wstring my_user_name() {
    auto* data = services().global_data;
    return data ? data->user_mgr.get_user_name() : std::wstring();
}

}  // namespace qel::homeview
