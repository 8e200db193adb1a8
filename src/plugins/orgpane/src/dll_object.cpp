/*
 * Ties the pane's DLL to the host. Registration binds the log, fills the shared services record,
 * builds the interface object and the panel, and subscribes to the two event lists above the class
 * code. Events that arrive later are raised again on the pane's own event center, where its rows
 * and panel can listen. Unregistering joins the reader threads before it destroys the panel.
 */
#include "orgpane/dll_object.h"

#include <cwchar>
#include <uilib/event_center.h>

#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/log_interface.h"
#include "orgpane/dlg_impl.h"
#include "orgpane/orgpane_impl.h"
#include "orgpane/plugin_services.h"
#include "orgpane/reader_threads.h"

namespace qel::orgpane {

namespace {

// Host events of type 3, in the order they are subscribed (24303 and 21253 have no handler).
constexpr int32_t data_events[] = {21237, 21238, 21235, 21236, 21232, 21253, 21146, 21147, 21282};

// Service events (type 0), in the order they are subscribed.
constexpr int32_t service_events[] = {22235, 22231, 22230, 24181, 24182, 24237, 24303, 24304, 24306, 24364,
                                      24363, 24301, 24307, 24179, 24361, 24362, 24356, 24368, 24369};

}  // namespace

dll_object::dll_object() : dll_object_base(L"orgpane.dll") {}

dll_object::~dll_object() {
    // The shared record holds a pointer to this object's global_data_, so it is emptied before
    // that member dies. A record that points at other data is left as it is.
    if (services().global_data == &global_data_) services() = {};
}

bool dll_object::query_interface(void** out, const wchar_t* name) {
    // interface_ is built in on_regist, so a query before registration fails, and *out is not
    // written on failure.
    if (!out || !name || !interface_ || std::wcscmp(name, kx::interface_names::iorgpane_interface) != 0)
        return false;
    *out = static_cast<iorgpane_interface*>(interface_.get());
    return true;
}

bool dll_object::on_regist(kx::regist_info* info, kx::regist_out*) {
    kx::imain* host = info ? info->main : nullptr;
    if (host) log_interface::instance()->bind(host, name(), L"orgpane", QEL_WFILE, __LINE__);
    // The host and the global data go into the shared record before the interface and the panel
    // are built, and register_tab() reads the host from there.
    services().host = host;
    global_data_.init(host);
    services().global_data = &global_data_;
    // A repeated registration keeps the existing interface and panel, but the tab and the events
    // are registered again.
    if (!interface_) interface_ = std::make_unique<orgpane_impl>(*this);
    if (!panel_) panel_ = std::make_unique<dlg_impl>();
    register_tab();
    kx::subscribe_events(host, info ? info->module : nullptr, kx::events::type_data, data_events);
    kx::subscribe_events(host, info ? info->module : nullptr, kx::events::type_service, service_events);
    return true;
}

void dll_object::register_tab() {
    if (!panel_) return;
    kx::register_left_tab(services().host, lang(L"orgpane", L"main_btn"), L"orgpane", L"icon/ent.png",
                          L"icon/ent_sel.png", name(), static_cast<UiLib::IVirtualWindow*>(panel_.get()));
}

void dll_object::on_unregist() {
    // No reader may post into a panel that is going.
    join_readers();
    panel_.reset();
}

int32_t dll_object::on_post(void* record, intptr_t) {
    if (record && *static_cast<const int32_t*>(record) == kx::events::EVT_MAIN_TAB_SHOWN)
        orgpane_event_center().PostEvent(kx::events::EVT_MAIN_TAB_SHOWN, 0, 0);
    return -1;
}

int32_t dll_object::on_event(int32_t, int32_t event_id, intptr_t wparam, intptr_t lparam,
                             kx::event_param* param) {
    if (event_id == 1) {
        kx::release_payload(param);
        return 0;
    }
    const auto id = static_cast<UiLib::UINT>(event_id);
    if (event_id == kx::events::WM_GLB_IM2UI_IM_REG_RET) {
        // Queued: the login's handler reads only the two values, and the payload is released
        // below, before the handler runs.
        orgpane_event_center().PostEvent(id, static_cast<UiLib::WPARAM>(wparam), lparam);
    } else {
        // Sent, not queued: handlers such as enterprise_node::OnEventGetDepartInfo read the
        // payload through param, and it is released as soon as this call returns.
        orgpane_event_center().SendEvent(id, static_cast<UiLib::WPARAM>(wparam), lparam, param);
    }
    kx::release_payload(param);
    return 0;
}

}  // namespace qel::orgpane
