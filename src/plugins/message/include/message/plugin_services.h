#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "framework_ui/plugin_services.h"

namespace qel::glb {
class inotice_center_mgr;
}

namespace qel::message {

class notice_icon_cache;

// What the plug-in reaches of the host: filled by the module object at registration and read by
// the lists and rows. Tests fill their own.
struct plugin_services : kx::host_services {
    notice_icon_cache* icons = nullptr;
};

using this_plugin = kx::plugin_services_of<plugin_services>;

inline plugin_services& services() {
    return this_plugin::services();
}
inline UiLib::EventCenter& get_event_center() {
    return this_plugin::event_center();
}
template <class T, class Call>
bool with_plugin(const wchar_t* module_id, Call&& call) {
    return this_plugin::with_plugin<T>(module_id, std::forward<Call>(call));
}
inline uint32_t my_user_id() {
    return this_plugin::user_id();
}
// True for null or empty text.
bool missing(const wchar_t* text);
// A decimal id text as the C library reads it; 0 for null or empty text.
uint32_t id_of(const wchar_t* text);
// A language text of section `group`.
std::wstring lang(const wchar_t* group, const wchar_t* key);
inline std::wstring data_file(const std::wstring& relative) {
    return this_plugin::data_file(relative);
}
// The notice centre of the global data; null without it.
glb::inotice_center_mgr* notice_center();
// The bridge's current time in microseconds; false (and 0) without the IM facade.
bool bridge_now(int64_t& microseconds);

}  // namespace qel::message
