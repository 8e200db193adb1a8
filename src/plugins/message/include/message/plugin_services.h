#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "interface/imain.h"
#include "interface/statebank_wrapper.h"

namespace UiLib {
class EventCenter;
}

namespace qel::glb {
class inotice_center_mgr;
}

namespace qel::message {

class notice_icon_cache;

// What the plug-in reaches of the host: filled by the module object at registration and read by
// the lists and rows. Tests fill their own.
struct plugin_services {
    kx::imain* host = nullptr;
    kx::statebank_wrapper* global_data = nullptr;
    notice_icon_cache* icons = nullptr;
};

plugin_services& services();

// The plug-in's own event centre, made at its first use; the lists register their handlers there
// and the module object hands every host event to it.
UiLib::EventCenter& get_event_center();

// Runs `call` on the module `module_id`'s interface T and releases it; false (nothing run) when
// the module is not loaded or does not answer.
template <class T, class Call>
bool with_plugin(const wchar_t* module_id, Call&& call) {
    return kx::with_module<T>(services().host, module_id, std::forward<Call>(call));
}

// The signed-in user's id (0 when unknown).
uint32_t my_user_id();
// True for null or empty text.
bool missing(const wchar_t* text);
// A decimal id text as the C library reads it; 0 for null or empty text.
uint32_t id_of(const wchar_t* text);
// A language text of section `group`.
std::wstring lang(const wchar_t* group, const wchar_t* key);
// A file of the data folder ("icon/msg.png"); a relative picture the global data names lies there too.
std::wstring data_file(const std::wstring& relative);
// The notice centre of the global data; null without it.
glb::inotice_center_mgr* notice_center();
// The bridge's current time in microseconds; false (and 0) without the IM facade.
bool bridge_now(int64_t& microseconds);

}  // namespace qel::message
