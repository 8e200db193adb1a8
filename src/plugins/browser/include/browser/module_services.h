#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework_ui/plugin_services.h"

namespace qel::data {
class icef_recstore;
}

namespace qel::browser {

// What the plug-in's windows and pages read, filled when the host registers the plug-in.
struct module_services : kx::host_services {
    data::icef_recstore* downloads = nullptr;  // the download history; null without recstore
};
using this_plugin = kx::plugin_services_of<module_services>;

inline module_services& services() {
    return this_plugin::services();
}
// The global data's common manager, null before registration or without statebank.
glb::icommon_data_mgr* common_data();
// The signed-in user's id (0 before sign-in or without the global data) and login token (empty
// then), each read under the user manager's lock.
inline int32_t own_user_id() {
    return static_cast<int32_t>(this_plugin::user_id());
}
std::wstring login_token();

// The plug-in's own event centre (not the toolkit's): the grant answers (24374) and the
// plug-in's private ids below.
inline UiLib::EventCenter& module_event_center() {
    return this_plugin::event_center();
}

// Private ids of the module event centre.
enum module_event : UiLib::UINT {
    // The download indicator of the tabbed window: a download reported progress, the last
    // running one completed, none runs any more.
    DLEVT_INDICATOR_BUSY = 0,
    DLEVT_INDICATOR_DONE = 1,
    DLEVT_INDICATOR_IDLE = 2,
    // A sixth concurrent download was refused.
    DLEVT_TASK_LIMIT = 3,
    // A download changed state, was announced, reported progress (the shared DownLoadTaskInfo,
    // twice; the shared download_progress).
    DLEVT_TASK_UPDATED = 4,
    DLEVT_TASK_CREATED = 5,
    DLEVT_TASK_PROGRESS = 6,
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
