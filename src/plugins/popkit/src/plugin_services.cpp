/*
 * Reaches the shared enterprise directory and copies id lists into ordinary vectors, so that
 * callers needn't handle interface lifetimes.
 */
#include "popkit/plugin_services.h"

#include "interface/directory_interface.h"

namespace qel::popkit {

glb::ienterprise_mgr* directory_manager() {
    kx::statebank_wrapper* data = services().global_data;
    return data && data->enterprise_mgr ? data->enterprise_mgr.get() : nullptr;
}

std::vector<uint32_t> ids_of(kx::ivec_uint32* list) {
    std::vector<uint32_t> ids;
    if (!list) return ids;
    // Moves the list's own position and doesn't release the list; that stays with the caller.
    for (list->move_first(); !list->is_end(); list->move_next()) ids.push_back(list->get());
    return ids;
}

std::vector<uint32_t> cached_ent_ids() {
    glb::ienterprise_mgr* ents = directory_manager();
    if (!ents) return {};
    kx::ivec_uint32* list = nullptr;
    ents->get_ent_ids(&list);
    std::vector<uint32_t> ids = ids_of(list);
    // The ids are already copied, so the reference from get_ent_ids can go.
    if (list) list->release();
    return ids;
}

}  // namespace qel::popkit
