#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "framework_ui/plugin_services.h"

namespace qel::glb {
class ienterprise_mgr;
}  // namespace qel::glb

namespace qel::pub {
class IImUser;
class IImEnt;
class IImFriend;
class IImGroup;
class IImIm;
}  // namespace qel::pub

namespace qel::file_trans {
class ifilexfer;
}  // namespace qel::file_trans

namespace qel::popkit {

// What popkit's classes reach of the host and the other modules: filled by the module object at
// registration and kept for the plug-in's life (each pointer null when the other side did not
// answer). Tests fill their own.
struct plugin_services : kx::host_services {
    pub::IImUser* user = nullptr;
    pub::IImEnt* ent = nullptr;
    pub::IImFriend* friends = nullptr;
    pub::IImGroup* group = nullptr;
    pub::IImIm* im = nullptr;
    file_trans::ifilexfer* file_transfer = nullptr;
};

using this_plugin = kx::plugin_services_of<plugin_services>;

inline plugin_services& services() {
    return this_plugin::services();
}
// popkit's module event centre: host events are sent on it, and rows, panels and dialogs register
// their handlers there.
inline UiLib::EventCenter& module_event_center() {
    return this_plugin::event_center();
}
inline uint32_t my_user_id() {
    return this_plugin::user_id();
}

// Interface `name` of module `module_id` through the host (one reference, the caller's); null
// without a host or when the module does not answer.
template <class T>
T* ask_module(const wchar_t* module_id, const wchar_t* name) {
    void* found = nullptr;
    kx::imain* host = services().host;
    return host && host->query_interface_ex(&found, module_id, name) && found ? static_cast<T*>(found) : nullptr;
}

// Runs `use` with interface `name` of module `module_id` when the module answers, then lets it go.
template <class T>
void with_module(const wchar_t* module_id, const wchar_t* name, const std::function<void(T&)>& use) {
    if (T* found = ask_module<T>(module_id, name)) {
        use(*found);
        found->release();
    }
}

// The global data's directory manager, null without global data.
glb::ienterprise_mgr* directory_manager();

// The values of an id list, in its order (none for null).
std::vector<uint32_t> ids_of(kx::ivec_uint32* list);
// The ids of the signed-in user's cached enterprises, in the directory's order.
std::vector<uint32_t> cached_ent_ids();

}  // namespace qel::popkit
