/*
 * Connects the plug-in to its host. on_regist fills the shared services, creates the panel and the
 * interface object, adds the tab and subscribes to the events. After that, host events enter
 * through on_event and on_post and are passed to the plug-in's event center, where handlers such
 * as those of the tribe page pick them up. on_unregist takes down the windows and the interface,
 * and the destructor clears the services.
 */
#include "peoplepane/dll_object.h"

#include <cwchar>
#include <uilib/event_center.h>

#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/log_interface.h"
#include "peoplepane/dlg_impl.h"
#include "peoplepane/dlg_search_buddy_tribe.h"
#include "peoplepane/peoplepane_impl.h"
#include "peoplepane/plugin_services.h"

namespace qel::peoplepane {

namespace {

// Host events of type 3, in the order they are subscribed; 21244, 21251 and 21254-21258 have no
// handler here.
constexpr int32_t data_events[] = {
    21238, 21236, 21251, 21249, 21200, 21254, 21255, 21256, 21257, 21258, 21243, 21244, 21210, 21201, 21242,
};

// Service events (type 0), in the order they are subscribed; 22028-22039, 22355-22365, 22373,
// 24218 and 24219 have no handler here.
constexpr int32_t service_events[] = {
    22029, 22030, 22028, 22032, 22031, 22033, 22034, 22037, 22036, 22035, 22039, 22038, 22355, 22356,
    22359, 22357, 22362, 22361, 22360, 22365, 22363, 22364, 22373, 22358, 22235, 22231, 24260, 24261,
    24265, 24266, 24267, 24185, 24186, 24187, 24188, 24218, 24219, 24237, 24264, 24365, 24370, 24371,
};

}  // namespace

dll_object::dll_object() : dll_object_base(L"peoplepane.dll") {}

dll_object::~dll_object() {
    // Cleared only while they still point at this object's data, so services filled by another
    // instance are left alone.
    if (services().global_data == &global_data_) services() = {};
}

bool dll_object::query_interface(void** out, const wchar_t* name) {
    if (!out || !name) return false;
    // Available only between on_regist and on_unregist. The object stays owned by this class, so
    // the pointer must not be used after unregistering.
    if (std::wcscmp(name, kx::interface_names::ipeoplepane) == 0 && interface_) {
        *out = static_cast<ipeoplepane*>(interface_.get());
        return true;
    }
    // Every query creates a new object, and no pointer to it is kept here.
    if (std::wcscmp(name, kx::interface_names::ient_data) == 0) {
        *out = static_cast<ient_data*>(new ent_data_impl);
        return true;
    }
    return false;
}

bool dll_object::on_regist(kx::regist_info* info, kx::regist_out*) {
    kx::imain* host = info ? info->main : nullptr;
    if (host) log_interface::instance()->bind(host, name(), L"peoplepane", QEL_WFILE, __LINE__);
    // Must be set before register_tab and subscribe_events, which both read the host from
    // services().
    services().host = host;
    // An existing panel is kept if registration runs again. Without info there is no panel, and
    // register_tab then adds no tab.
    if (!panel_ && info)
        panel_ = std::make_unique<dlg_impl>(static_cast<UiLib::CPaintManagerUI*>(info->paint_manager),
                                            static_cast<UiLib::WindowImplBase*>(info->main_window));
    if (!interface_) interface_ = std::make_unique<peoplepane_impl>();
    global_data_.init(host);
    services().global_data = &global_data_;
    register_tab();
    subscribe_events(info ? info->module : nullptr);
    return true;
}

void dll_object::register_tab() {
    if (!panel_) return;
    kx::register_left_tab(services().host, lang(L"peoplepane", L"main_btn"), L"peoplepane",
                          L"icon/linkman.png", L"icon/linkman_sel.png", name(),
                          static_cast<UiLib::IVirtualWindow*>(panel_.get()));
}

void dll_object::subscribe_events(void* module) {
    kx::subscribe_events(services().host, module, kx::events::type_data, data_events);
    kx::subscribe_events(services().host, module, kx::events::type_service, service_events);
}

void dll_object::on_unregist() {
    // The search window is the plug-in's too: it closes with it.
    if (dlg_search_buddy_tribe* search = dlg_search_buddy_tribe::open_window()) search->Close();
    // services() stays filled here; only the destructor resets it.
    panel_.reset();
    interface_.reset();
}

// The record is read as starting with an int32_t event id. Only the tab event is passed on, with
// zeros for both parameters, so its handlers learn nothing about which tab it was.
int32_t dll_object::on_post(void* record, intptr_t) {
    if (record && *static_cast<const int32_t*>(record) == kx::events::EVT_MAIN_TAB_SHOWN)
        get_event_center().PostEvent(kx::events::EVT_MAIN_TAB_SHOWN, 0, 0);
    return -1;
}

int32_t dll_object::on_event(int32_t, int32_t event_id, intptr_t wparam, intptr_t lparam,
                             kx::event_param* param) {
    // The payload's first object rides along as the data pointer: a failure's text reaches the
    // search window that way; it is valid only while the handlers run.
    get_event_center().SendEvent(static_cast<UiLib::UINT>(event_id), static_cast<UiLib::WPARAM>(wparam), lparam,
                                 param ? static_cast<void*>(param->obj1) : nullptr);
    // Has to follow SendEvent, because the handlers are given obj1 from this payload.
    kx::release_payload(param);
    return 0;
}

}  // namespace qel::peoplepane
