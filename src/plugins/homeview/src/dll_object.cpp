/*
 * Connects the plugin to its host. on_regist fills the shared services, builds the page container
 * and the public interface, offers the container as a main tab and finally subscribes to host
 * events. From then on on_event passes each host event to the local event center, where the pages'
 * handlers receive it. on_unregist takes the container down again, while the interface object and
 * the services live on until the destructor.
 */
#include "homeview/dll_object.h"

#include <cwchar>
#include <uilib/event_center.h>

#include "homeview/dlg_impl.h"
#include "homeview/homeview_impl.h"
#include "homeview/plugin_services.h"
#include "interface/event_ids.h"
#include "interface/log_interface.h"

namespace qel::homeview {

namespace {

// Host events of type 3 the pages listen to, in the order they are subscribed.
constexpr int32_t data_events[] = {
    21236, 21235, 21238, 21237, 21197, 21198, 21210, 21242, 21243, 21244,
    21245, 21246, 21247, 21248, 21249, 21269, 21274, 21147, 21146, 21279,
};

// Service events (type 0), in the order they are subscribed.
constexpr int32_t service_events[] = {
    24237, 22235, 22231, 24256, 24257, 24259, 24295, 24296, 24297, 24294, 24218, 24219,
    24301, 24306, 24305, 24303, 24332, 24179, 24356, 24361, 24362, 24360, 24220, 24187,
};

}  // namespace

dll_object::dll_object() : dll_object_base(L"homeview.dll") {}

dll_object::~dll_object() {
    // services() points into this object's global_data_. It is cleared only if it still does, so
    // services set up by another instance are left untouched.
    if (services().global_data == &global_data_) services() = {};
}

bool dll_object::query_interface(void** out, const wchar_t* name) {
    // The name must match exactly, including case. No reference is added here, and the object
    // handed out stays owned by interface_.
    if (!out || !name || std::wcscmp(name, kx::interface_names::ihomeview_interface) != 0) return false;
    *out = static_cast<ihomeview_interface*>(interface_.get());
    return true;
}

bool dll_object::on_regist(kx::regist_info* info, kx::regist_out*) {
    kx::imain* host = info ? info->main : nullptr;
    if (host) log_interface::instance()->bind(host, name(), L"homeview", QEL_WFILE, __LINE__);
    services().host = host;
    // The container and the interface are created only if absent, so a second registration keeps
    // the existing objects.
    if (!container_ && info)
        container_ = std::make_unique<dlg_impl>(static_cast<UiLib::CPaintManagerUI*>(info->paint_manager),
                                                static_cast<UiLib::WindowImplBase*>(info->main_window));
    if (!interface_) interface_ = std::make_unique<homeview_impl>();
    global_data_.init(host);
    // Everything in services() is set before the tab is registered and events are subscribed,
    // because both can lead into code that reads it.
    services().global_data = &global_data_;
    services().view = interface_.get();
    register_container();
    subscribe_events(info ? info->module : nullptr);
    return true;
}

void dll_object::register_container() {
    kx::imain* host = services().host;
    if (!host || !container_) return;
    kx::main_tab_info tab;
    tab.show_kind = 0;
    tab.page_kind = 6;
    tab.unused_caption = L"";
    tab.caption = L"";
    tab.normal_image = L"";
    tab.selected_image = L"";
    tab.name = L"right_panel";
    tab.layout_file = L"right_panel.xml";
    tab.module_id = L"";
    tab.window = static_cast<UiLib::IVirtualWindow*>(container_.get());
    // The interface gets the container only once the host has accepted the tab; a refused tab
    // leaves the container built but not attached.
    if (host->register_item(&tab, kx::register_main_tab, 0)) interface_->attach(container_.get());
}

void dll_object::subscribe_events(void* module) {
    kx::subscribe_events(services().host, module, kx::events::type_data, data_events);
    kx::subscribe_events(services().host, module, kx::events::type_service, service_events);
}

void dll_object::on_unregist() {
    if (!container_) return;
    // Detach first: the interface holds a plain pointer, which would dangle after the reset. With
    // null attached, its page calls simply do nothing.
    if (interface_) interface_->attach(nullptr);
    container_.reset();
}

int32_t dll_object::on_event(int32_t, int32_t event_id, intptr_t wparam, intptr_t lparam,
                             kx::event_param* param) {
    // The event type is dropped, so handlers tell events apart by id alone. The payload is
    // released right after sending; a handler that needs it later has to copy what it wants.
    get_event_center().SendEvent(static_cast<UiLib::UINT>(event_id), static_cast<UiLib::WPARAM>(wparam),
                                 lparam, param);
    release_payload(param);
    return 0;
}

}  // namespace qel::homeview
