#include "popkit/plugin_services.h"

#include <uilib/event_center.h>

#include "interface/directory_interface.h"

namespace qel::popkit {

plugin_services& services() {
    static plugin_services current;
    return current;
}

glb::ienterprise_mgr* directory_manager() {
    kx::statebank_wrapper* data = services().global_data;
    return data && data->enterprise_mgr ? data->enterprise_mgr.get() : nullptr;
}

std::vector<uint32_t> ids_of(kx::ivec_uint32* list) {
    std::vector<uint32_t> ids;
    if (!list) return ids;
    for (list->move_first(); !list->is_end(); list->move_next()) ids.push_back(list->get());
    return ids;
}

std::vector<uint32_t> cached_ent_ids() {
    glb::ienterprise_mgr* ents = directory_manager();
    if (!ents) return {};
    kx::ivec_uint32* list = nullptr;
    ents->get_ent_ids(&list);
    std::vector<uint32_t> ids = ids_of(list);
    if (list) list->release();
    return ids;
}

UiLib::EventCenter& module_event_center() {
    static UiLib::EventCenter centre;
    return centre;
}

}  // namespace qel::popkit
