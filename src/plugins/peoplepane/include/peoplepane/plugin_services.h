#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "framework_ui/plugin_services.h"

namespace UiLib {
class CControlUI;
}

namespace qel::peoplepane {

// What the plug-in reaches of the host: filled by the module object at registration and read by
// every page and row. Tests fill their own.
struct plugin_services : kx::host_services {};

using this_plugin = kx::plugin_services_of<plugin_services>;

inline plugin_services& services() {
    return this_plugin::services();
}
inline UiLib::EventCenter& get_event_center() {
    return this_plugin::event_center();
}
template <class T>
T* find_plugin(const wchar_t* module_id) {
    return this_plugin::find_plugin<T>(module_id);
}
template <class T, class Call>
bool with_plugin(const wchar_t* module_id, Call&& call) {
    return this_plugin::with_plugin<T>(module_id, std::forward<Call>(call));
}

// Asks the home view to show the page of `type` for `id`; nothing when it is not loaded.
void show_home_page(const wchar_t* id, int32_t type);

inline uint32_t my_user_id() {
    return this_plugin::user_id();
}
inline std::wstring my_user_name() {
    return this_plugin::user_name();
}

// A decimal id text as the C library reads it; 0 for null or empty text.
uint32_t id_of(const wchar_t* text);
// True for null or empty text.
bool missing(const wchar_t* text);
// A control's text; empty for no control.
std::wstring text_of(const UiLib::CControlUI* control);

// A picture the global data names: a relative path (the default faces) lies in the data folder.
inline std::wstring picture_file(const std::wstring& path) {
    return path.empty() ? path : this_plugin::data_file(path);
}
// The face file of a user for the record's avatar reference and sex code (empty without the
// global data).
std::wstring user_face_file(uint32_t user_id, const wchar_t* url, int32_t sex);

// The picture file of a tribe for its avatar reference.
std::wstring tribe_face_file(uint32_t tribe_id, const wchar_t* url);

// A language text of section `group`.
std::wstring lang(const wchar_t* group, const wchar_t* key);

}  // namespace qel::peoplepane
