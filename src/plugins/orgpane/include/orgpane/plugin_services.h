#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "interface/imain.h"
#include "interface/statebank_wrapper.h"

namespace UiLib {
class EventCenter;
}

namespace qel::orgpane {

// What the plug-in reaches of the host: filled by the module object at registration, read by the
// panel, the tree and its rows. Tests fill their own.
struct plugin_services {
    kx::imain* host = nullptr;
    kx::statebank_wrapper* global_data = nullptr;
};

plugin_services& services();

// The plug-in's own event centre; every handler of the plug-in registers here.
UiLib::EventCenter& orgpane_event_center();

template <class T, class Call>
bool with_plugin(const wchar_t* module_id, Call&& call) {
    return kx::with_module<T>(services().host, module_id, std::forward<Call>(call));
}

// Whether members come before sub-departments: the UI configuration's "member_front" above 0,
// read once for the life of the process.
bool is_member_front();

// A language text of section `group`.
std::wstring lang(const wchar_t* group, const wchar_t* key);

// The service URL of `key` with its macros filled (empty without the global data or the key).
std::wstring service_url(const wchar_t* key);

}  // namespace qel::orgpane
