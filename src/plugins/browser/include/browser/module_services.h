#pragma once

#include <cstdint>
#include <memory>

#include "interface/imain.h"
#include "interface/statebank_wrapper.h"
#include "uilib/event_center.h"

namespace qel::data {
class icef_recstore;
}

namespace qel::browser {

// What the plug-in's windows and pages read, filled when the host registers the plug-in.
struct module_services {
    kx::imain* host = nullptr;
    kx::statebank_wrapper* global_data = nullptr;
    data::icef_recstore* downloads = nullptr;  // the download history; null without recstore
};
module_services& services();
// The global data's common manager, null before registration or without statebank.
glb::icommon_data_mgr* common_data();

// The plug-in's own event centre (not the toolkit's): the grant answers (24374) and the
// plug-in's private ids below.
UiLib::EventCenter& module_event_center();

// Private ids of the module event centre.
enum module_event : UiLib::UINT {
    // A page's grant query waited its time (wparam the waiting call's ticket).
    AUTHEVT_WAIT_OVER = 7,
    // A tribe member list waited its time (wparam the waiting call's ticket).
    MEMBEREVT_WAIT_OVER = 8,
};

struct interface_release {
    void operator()(kx::interface_base* held) const {
        if (held) held->release();
    }
};
template <class T>
using held_interface = std::unique_ptr<T, interface_release>;

// Another module's interface T, asked of the host at the time of the call; null when missing.
template <class T>
held_interface<T> ask_module(const wchar_t* module_id) {
    return held_interface<T>(kx::query_module_as<T>(services().host, module_id));
}

// Another module's interface named `name`, asked of the host at the time of the call; null
// when missing.
template <class T>
held_interface<T> ask_module(const wchar_t* module_id, const wchar_t* name) {
    void* found = nullptr;
    kx::imain* host = services().host;
    return held_interface<T>(
        host && host->query_interface_ex(&found, module_id, name) ? static_cast<T*>(found) : nullptr);
}

}  // namespace qel::browser
