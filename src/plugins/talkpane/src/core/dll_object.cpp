/*
 * Connects the plug-in to its host: it collects the other modules' interfaces into a service
 * table, subscribes to events and passes them to the router. on_regist does the setup in order,
 * filling services_ and copying it to the shared services() before the downloader and message
 * manager start. on_unregist stops background work but leaves the interface pointers in place; the
 * destructor clears the shared table and releases them.
 */
#include "talkpane/dll_object.h"

#include "filexfer/ifilexfer.h"
#include "talkpane/global_reads.h"
#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/pub/iim_im.h"
#include "interface/pub/iimgroup.h"
#include "interface/pub/iimuser.h"
#include "talkpane/chat_msg_manager.h"
#include "talkpane/face_downloader.h"
#include "talkpane/pipeline_targets.h"
#include "talkpane/talkpane_interface_impl.h"
#include "talkpane/worker_threads.h"

namespace qel::talkpane {

namespace {

namespace names = kx::interface_names;
constexpr int32_t missing_module = QEL_ERROR | QEL_LM_ERROR;
constexpr int32_t refused_argument = QEL_BUG | QEL_LM_ERROR;

template <class T>
void release_field(T*& field) {
    // Nulling the field after the release makes a second call do nothing.
    if (field) field->release();
    field = nullptr;
}

}  // namespace

dll_object::dll_object() : dll_object_base(kx::module_files::talkpane) {}

dll_object::~dll_object() {
    // The shared table is cleared only if it still belongs to this object's host, and before the
    // pointers copied into it are released below.
    if (services().host == services_.host && services_.host) services() = {};
    release_field(services_.mention_records);
    release_field(services_.recv_file_records);
    release_field(services_.peer_file);
    release_field(services_.file_transfer);
    release_field(services_.group);
    release_field(services_.user);
    release_field(services_.im);
}

// Returns null after logging when there is no host, the query fails, or it succeeds with a null
// pointer. The static_cast from void* is unchecked, so T has to match the interface that name
// stands for.
template <class T>
T* dll_object::ask(const wchar_t* module_id, const wchar_t* name, const wchar_t* logged_module, int32_t level,
                   const wchar_t* logged_name) {
    void* found = nullptr;
    if (services_.host && services_.host->query_interface_ex(&found, module_id, name) && found)
        return static_cast<T*>(found);
    QEL_LOG(level, L"query_interface [%ls] from [%ls] failed", logged_name ? logged_name : name,
            logged_module);
    return nullptr;
}

browser::browser_interface* dll_object::get_browser_interface() {
    return ask<browser::browser_interface>(kx::module_ids::browser, names::browser_interface,
                                           kx::module_ids::browser, missing_module, L"INTERFACE_BROWSER");
}

popkit::capture_screen_interface* dll_object::get_capture_screen_interface() {
    return ask<popkit::capture_screen_interface>(kx::module_ids::popkit, names::capture_screen_interface,
                                                 kx::module_ids::popkit, missing_module,
                                                 L"INTERFACE_CAPTURE_SCREEN");
}

// A refused interface does not stop the others; its field is left null, which users of the table
// have to test.
void dll_object::ask_interfaces() {
    namespace ids = kx::module_ids;
    services_.im = ask<pub::IImIm>(ids::svcbridge, names::IImIm, ids::svcbridge, missing_module);
    services_.user = ask<pub::IImUser>(ids::svcbridge, names::IImUser, ids::svcbridge, refused_argument);
    services_.group =
        ask<pub::IImGroup>(ids::svcbridge, pub::IImGroup::interface_name, ids::svcbridge, refused_argument);
    services_.file_transfer =
        ask<file_trans::ifilexfer>(ids::filexfer, names::ifilexfer, ids::filexfer, missing_module);
    // The module id in the refusal line is the one the other plug-ins' logs use.
    services_.peer_file =
        ask<ipeerfile>(ids::peerfile, names::ipeerfile, L"idll.ipeerfile.dll", missing_module);
    services_.recv_file_records = ask<data::irecv_file_record_op>(
        ids::recstore, kx::recstore_names::irecv_file_record_op, ids::recstore, missing_module);
    services_.mention_records = ask<data::iat_record_op>(ids::recstore, kx::recstore_names::iat_record_op,
                                                         ids::recstore, missing_module);
}

void dll_object::subscribe_events(void* module) {
    if (!services_.host) return;
    for (const auto& [type, ids] : {std::pair{kx::events::type_data, &broadcast_event_ids()},
                                    std::pair{kx::events::type_service, &service_event_ids()}}) {
        // The ids pointer leads into the static vectors returned by the two functions, so it stays
        // valid after this record goes out of scope.
        kx::event_subscription record;
        record.event_type = type;
        record.module = module;
        record.ids = ids->data();
        record.count = static_cast<int32_t>(ids->size());
        services_.host->register_item(&record, kx::register_event_subscription, 0);
    }
}

bool dll_object::on_regist(kx::regist_info* info, kx::regist_out*) {
    kx::imain* host = info ? info->main : nullptr;
    // Bound first so that the steps below can log, for instance a refused interface in
    // ask_interfaces.
    if (host) log_interface::instance()->bind(host, name(), L"talkpane", QEL_WFILE, __LINE__);
    services_.host = host;
    global_data_.init(host);
    services_.global_data = &global_data_;
    get_event_center();
    ask_interfaces();
    // This is a copy by value, so the icon path set after it must be written to both tables.
    services() = services_;
    services_.department_icon = reads::data_folder_file(L"icon/session/depart/40.png");
    services().department_icon = services_.department_icon;
    subscribe_events(info ? info->module : nullptr);
    FaceDownloader::instance().start();
    chat_msg_manager::instance().set_notice_renderer(render_notice);
    chat_msg_manager::instance().init();
    // Targets installed earlier through set_route_targets are kept.
    if (!router_) router_ = std::make_unique<event_router>(pipeline_targets());
    if (!interface_) interface_ = std::make_unique<talkpane_interface_impl>();
    return true;
}

int32_t dll_object::on_event(int32_t, int32_t event_id, intptr_t wparam, intptr_t lparam,
                             kx::event_param* param) {
    // An event may come before on_regist has built the router, so it is created on first need.
    if (!router_) router_ = std::make_unique<event_router>(pipeline_targets());
    return router_->on_event(event_id, wparam, lparam, param);
}

void dll_object::on_unregist() {
    // The host unloads the HTTP, data and log modules next: no avatar fetch may outlive this.
    FaceDownloader::instance().stop();
    worker_threads().end_all();
    // The router and services_ are not reset here, so a late event can still be routed.
    interface_.reset();
}

// Replaces the whole router, so a target left empty in the new set simply has no handler.
void dll_object::set_route_targets(route_targets targets) {
    router_ = std::make_unique<event_router>(std::move(targets));
}

}  // namespace qel::talkpane
