#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "interface/imain.h"
#include "interface/statebank_wrapper.h"

namespace UiLib {
class CControlUI;
class EventCenter;
}

namespace qel::peoplepane {

// What the plug-in reaches of the host: filled by the module object at registration and read by
// every page and row. Tests fill their own.
struct plugin_services {
    kx::imain* host = nullptr;
    kx::statebank_wrapper* global_data = nullptr;
};

plugin_services& services();

// The plug-in's own event centre, made at its first use; pages register their handlers there and
// the module object hands every host event to it.
UiLib::EventCenter& get_event_center();

// The module `module_id`'s interface T (one reference for the caller), or null when that module
// is not loaded or does not answer.
template <class T>
T* find_plugin(const wchar_t* module_id) {
    return kx::query_module_as<T>(services().host, module_id);
}

// Runs `call` on the module `module_id`'s interface T and releases it; false (nothing run) when
// the module is not loaded or does not answer.
template <class T, class Call>
bool with_plugin(const wchar_t* module_id, Call&& call) {
    return kx::with_module<T>(services().host, module_id, std::forward<Call>(call));
}

// Asks the home view to show the page of `type` for `id`; nothing when it is not loaded.
void show_home_page(const wchar_t* id, int32_t type);

// The signed-in user's id (0 when unknown) and display name (empty when unknown).
uint32_t my_user_id();
std::wstring my_user_name();

// A decimal id text as the C library reads it; 0 for null or empty text.
uint32_t id_of(const wchar_t* text);
// True for null or empty text.
bool missing(const wchar_t* text);
// A control's text; empty for no control.
std::wstring text_of(const UiLib::CControlUI* control);

// A picture the global data names: a relative path (the default faces) lies in the data folder.
std::wstring picture_file(const std::wstring& path);
// The face file of a user for the record's avatar reference and sex code (empty without the
// global data).
std::wstring user_face_file(uint32_t user_id, const wchar_t* url, int32_t sex);

// The picture file of a tribe for its avatar reference.
std::wstring tribe_face_file(uint32_t tribe_id, const wchar_t* url);

// A language text of section `group`.
std::wstring lang(const wchar_t* group, const wchar_t* key);

}  // namespace qel::peoplepane
