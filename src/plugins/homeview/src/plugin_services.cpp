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

uint32_t my_user_id() {
    auto* data = services().global_data;
    return data ? static_cast<uint32_t>(data->user_mgr.get_user_number()) : 0;
}

std::wstring my_user_name() {
    auto* data = services().global_data;
    if (!data || !data->user_mgr) return {};
    glb::iuser_mgr* users = data->user_mgr.get();
    users->lock();
    std::wstring name;
    if (users->user && users->user->nickname && users->user->nickname->c_str())
        name = users->user->nickname->c_str();
    users->unlock();
    return name;
}

}  // namespace qel::homeview
