#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "framework_ui/plugin_services.h"

namespace qel::glb {
class ienterprise_info;
class ienterprise_mgr;
}  // namespace qel::glb

namespace qel::orgpane {

// What the plug-in reaches of the host: filled by the module object at registration, read by the
// panel, the tree and its rows. Tests fill their own.
struct plugin_services : kx::host_services {};

using this_plugin = kx::plugin_services_of<plugin_services>;

inline plugin_services& services() {
    return this_plugin::services();
}
// Every handler of the plug-in registers here.
inline UiLib::EventCenter& orgpane_event_center() {
    return this_plugin::event_center();
}
template <class T, class Call>
bool with_plugin(const wchar_t* module_id, Call&& call) {
    return this_plugin::with_plugin<T>(module_id, std::forward<Call>(call));
}

// Whether members come before sub-departments: the UI configuration's "member_front" above 0,
// read once for the life of the process.
bool is_member_front();

// A language text of section `group`.
std::wstring lang(const wchar_t* group, const wchar_t* key);

// The service URL of `key` with its macros filled (empty without the global data or the key).
std::wstring service_url(const wchar_t* key);

// The enterprise manager's lock for a scope: SDK threads write the directory cache, so every read
// of it holds this. Without the global data nothing is locked and nothing is found.
class directory_lock {
public:
    directory_lock();
    ~directory_lock();
    directory_lock(const directory_lock&) = delete;
    directory_lock& operator=(const directory_lock&) = delete;

    glb::ienterprise_mgr* manager() const { return manager_; }
    // The cached enterprise (never asked of the service), or null.
    glb::ienterprise_info* enterprise(uint32_t ent_id) const;

private:
    glb::ienterprise_mgr* manager_ = nullptr;
};

inline uint32_t own_user_id() {
    return this_plugin::user_id();
}

// Whether member rows show positions instead of signatures ("show_headship").
bool show_headship();

// The picture file of a user's avatar reference: the downloaded face, else the default face of
// `sex` (a missing face is asked for); a path of the data folder when the global data gives a
// relative one.
std::wstring user_face_file(uint32_t user_id, const wchar_t* url, int32_t sex);

}  // namespace qel::orgpane
