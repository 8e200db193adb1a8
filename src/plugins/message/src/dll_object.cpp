/*
 * Connects the message plug-in to its host. Registration puts the host, icon cache and shared data
 * into services(), builds the container window and the interface object, and subscribes both event
 * lists. Host events then arrive in on_event, which hands them to the UI library's event center;
 * unregistering stops the icons and drops the container.
 */
#include "message/dll_object.h"

#include <cwchar>
#include <uilib/event_center.h>

#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "message/dlg_msg_contain.h"
#include "message/message_impl.h"
#include "message/plugin_services.h"

namespace qel::message {

namespace {

// Host events of type 3, in the order they are subscribed; 21263 and 21269 have no handler.
constexpr int32_t data_events[] = {21200, 21236, 21243, 21249, 21238, 21263, 23835, 21269, 21274, 21279, 21272, 21273};

// Service events (type 0), in the order they are subscribed; 24253, 24259, 24277, 24287, 24289
// and 24300 have no handler.
constexpr int32_t service_events[] = {22235, 22231, 24237, 24253, 24259, 24276, 24277, 24286, 24287, 24288, 24289,
                                      24222, 24223, 24216, 24190, 24218, 24220, 24224, 24300, 23849, 23850};

}  // namespace

dll_object::dll_object() : dll_object_base(L"message.dll") {}

dll_object::~dll_object() {
    icons_.stop();
    // Emptied only while it still points at this object's data, so services set up by another
    // instance stay.
    if (services().global_data == &global_data_) services() = {};
}

// Fails until on_regist has created interface_; on failure *out is left unwritten.
bool dll_object::query_interface(void** out, const wchar_t* name) {
    if (!out || !name || !interface_ || std::wcscmp(name, kx::interface_names::imessage_interface) != 0) return false;
    *out = static_cast<imessage_interface*>(interface_.get());
    return true;
}

bool dll_object::on_regist(kx::regist_info* info, kx::regist_out*) {
    kx::imain* host = info ? info->main : nullptr;
    if (host) log_interface::instance()->bind(host, name(), L"message", QEL_WFILE, __LINE__);
    QEL_LOG_DEBUG(L"message log initial ok !");
    services().host = host;
    icons_.attach(host);
    services().icons = &icons_;
    // A second registration keeps the existing container; with no info none is built and no tab is
    // registered.
    if (!container_ && info)
        container_ = std::make_unique<dlg_msg_contain>(static_cast<UiLib::CPaintManagerUI*>(info->paint_manager),
                                                       static_cast<UiLib::WindowImplBase*>(info->main_window));
    if (!interface_) interface_ = std::make_unique<message_impl>();
    interface_->set_container(container_.get());
    global_data_.init(host);
    services().global_data = &global_data_;
    if (container_)
        kx::register_left_tab(host, lang(L"message", L"main_btn"), L"message", L"icon/msg.png", L"icon/msg_sel.png",
                              name(), static_cast<UiLib::IVirtualWindow*>(container_.get()));
    void* module = info ? info->module : nullptr;
    // Subscribed last, when the services that handlers read are already filled in.
    kx::subscribe_events(host, module, kx::events::type_data, data_events);
    kx::subscribe_events(host, module, kx::events::type_service, service_events);
    return true;
}

void dll_object::on_unregist() {
    // No download outlives the plug-in's registration: its announcements name this host.
    icons_.stop();
    // The interface object outlives the container, so its pointer is cleared before the window is
    // destroyed.
    if (interface_) interface_->set_container(nullptr);
    container_.reset();
}

int32_t dll_object::on_post(void* record, intptr_t) {
    if (record && *static_cast<const int32_t*>(record) == kx::events::EVT_MAIN_TAB_SHOWN)
        get_event_center().PostEvent(kx::events::EVT_MAIN_TAB_SHOWN, 0, 0);
    return -1;
}

int32_t dll_object::on_event(int32_t, int32_t event_id, intptr_t wparam, intptr_t lparam, kx::event_param* param) {
    get_event_center().SendEvent(static_cast<UiLib::UINT>(event_id), static_cast<UiLib::WPARAM>(wparam), lparam,
                                 nullptr);
    // Released after SendEvent returns, since handlers may still read the payload while it runs.
    kx::release_payload(param);
    return 0;
}

}  // namespace qel::message
