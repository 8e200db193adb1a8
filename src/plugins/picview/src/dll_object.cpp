/*
 * Ties the viewer into the host: registration fills the shared context that the window and the
 * download threads read, and host events are passed on to the module's own bus. Callers reach the
 * viewer through `query_interface`, which gives out a thin forwarding object. Teardown runs the
 * other way, from the threads through the window to the context, so that users go before what they
 * use.
 */
#include "picview/dll_object.h"

#include <cwchar>

#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "picview/picview_impl.h"
#include "picview/plugin_context.h"
#include "picview/window_picview.h"

namespace qel::picview {

namespace {

// The system events the viewer takes from the host.
const int32_t subscribed_events[] = {kx::events::EVT_GET_MESSAGE_IMAGE_RECORD_RESULT};

}  // namespace

dll_object::dll_object() : dll_object_base(kx::module_files::picview) {}

dll_object::~dll_object() {
    // Downloads end first, then the window goes, and the context is emptied last, after the data
    // store's object has been released through it.
    download_workers().end_all();
    window_picview::destroy_instance();
    plugin_context& shared = context();
    if (shared.img_log_op) shared.img_log_op->release();
    shared = {};
}

bool dll_object::query_interface(void** out, const wchar_t* name) {
    // With a null argument or an unknown name `*out` stays unwritten.
    if (!out || !name || std::wcscmp(name, picview_interface::interface_name) != 0) return false;
    *out = static_cast<picview_interface*>(new picview_impl);
    return true;
}

bool dll_object::on_regist(kx::regist_info* info, kx::regist_out*) {
    kx::imain* host = info ? info->main : nullptr;
    if (host) log_interface::instance()->bind(host, name(), L"picview", QEL_WFILE, __LINE__);
    plugin_context& shared = context();
    shared.host = host;
    global_data_.init(host);
    shared.global_data = &global_data_;
    void* found = nullptr;
    // A store that does not answer is logged but does not stop registration: `img_log_op` stays
    // null, which its users have to check.
    if (host &&
        host->query_interface_ex(&found, kx::module_ids::recstore, kx::recstore_names::ichat_img_log_op) &&
        found) {
        shared.img_log_op = static_cast<data::ichat_img_log_op*>(found);
    } else {
        QEL_LOG(QEL_BUG | QEL_LM_ERROR, L"query_interface [%ls] from [%ls] failed",
                kx::recstore_names::ichat_img_log_op, kx::module_ids::recstore);
    }
    if (host) {
        kx::event_subscription record;
        record.event_type = kx::events::type_service;
        record.module = info->module;
        record.ids = subscribed_events;
        record.count = static_cast<int32_t>(std::size(subscribed_events));
        host->register_item(&record, kx::register_event_subscription, 0);
    }
    return true;
}

void dll_object::on_unregist() {
    // The destructor ends the pool again, which covers jobs queued after this call.
    download_workers().end_all();
}

int32_t dll_object::on_event(int32_t, int32_t event_id, intptr_t wparam, intptr_t lparam,
                             kx::event_param* param) {
    module_event_center().SendEvent(static_cast<UiLib::UINT>(event_id), static_cast<UiLib::WPARAM>(wparam),
                                    static_cast<UiLib::LPARAM>(lparam), param);
    // Released once the send has returned, whatever the event id, so a handler that needs the
    // payload later cannot rely on this one.
    kx::release_payload(param);
    return 0;
}

}  // namespace qel::picview
