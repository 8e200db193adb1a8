#pragma once

#include <string>

#include "framework_ui/plugin_services.h"
#include "interface/data_interface.h"
#include "interface/history_tables_interface.h"
#include "interface/ipeerfile.h"

namespace qel::pub {
class IImIm;
class IImUser;
class IImGroup;
}  // namespace qel::pub

namespace qel::file_trans {
class ifilexfer;
}  // namespace qel::file_trans

namespace qel::talkpane {

// What the plug-in reaches of the host and the other modules: filled by the module object at
// registration (each pointer null when the other module did not answer) and read by every part
// of the plug-in. Tests fill their own.
struct plugin_services : kx::host_services {
    pub::IImIm* im = nullptr;
    pub::IImUser* user = nullptr;
    pub::IImGroup* group = nullptr;
    file_trans::ifilexfer* file_transfer = nullptr;
    ipeerfile* peer_file = nullptr;
    data::irecv_file_record_op* recv_file_records = nullptr;
    data::iat_record_op* mention_records = nullptr;
    // The department picture below the data folder, built once at registration.
    std::wstring department_icon;
};

using this_plugin = kx::plugin_services_of<plugin_services>;

inline plugin_services& services() {
    return this_plugin::services();
}
// The plug-in's own event centre.
inline UiLib::EventCenter& get_event_center() {
    return this_plugin::event_center();
}

// One of the user's settings, read under the settings' lock; `fallback` without the global data.
int32_t user_setting(int32_t glb::icfg_mgr::*field, int32_t fallback);

}  // namespace qel::talkpane
