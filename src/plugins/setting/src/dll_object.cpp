#include "setting/dll_object.h"

#include <cwchar>

#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/module_ids.h"
#include "setting/dlg_setting.h"
#include "setting/plugin_context.h"
#include "setting/setting_interface_impl.h"

namespace qel::setting {

namespace {

namespace ev = kx::events;

const int32_t data_events[] = {ev::EVT_MOBILE_BOUND, ev::EVT_HOTKEY_CHANGED, ev::EVT_BIND_INFO_CHANGED};
const int32_t service_events[] = {ev::EVT_NEW_VERSION_FIRST_NOTICE, ev::EVT_NEW_VERSION_AVAILABLE};

setting_interface_impl*& interface_singleton() {
    static setting_interface_impl* object = nullptr;
    return object;
}

}  // namespace

dll_object::dll_object() : dll_object_base(kx::module_files::setting) {}

dll_object::~dll_object() {
    dlg_setting::destroy_instance();
    plugin_context& shared = context();
    if (shared.pemo_op) shared.pemo_op->release();
    shared = {};
}

bool dll_object::query_interface(void** out, const wchar_t* name) {
    if (!out || !name || std::wcscmp(name, setting_interface::interface_name) != 0 || !interface_singleton())
        return false;
    *out = static_cast<setting_interface*>(interface_singleton());
    return true;
}

bool dll_object::on_regist(kx::regist_info* info, kx::regist_out*) {
    module_event_center();
    plugin_context& shared = context();
    kx::imain* host = info ? info->main : nullptr;
    shared.host = host;
    global_data_.init(host);
    shared.global_data = &global_data_;
    if (!interface_singleton()) interface_singleton() = new setting_interface_impl;

    void* found = nullptr;
    if (!host || !host->query_interface_ex(&found, kx::module_ids::recstore, kx::recstore_names::ihotkey) ||
        !found)
        return false;
    shared.hotkey = static_cast<data::ihotkey*>(found);

    // The host answers a module id with that module's object, as its idll.
    void* statebank_found = nullptr;
    kx::idll* statebank = host->query_interface(&statebank_found, kx::module_ids::statebank)
                              ? static_cast<kx::idll*>(statebank_found)
                              : nullptr;
    if (statebank) {
        void* root = nullptr;
        if (!statebank->query_interface(&root, kx::interface_names::ipemo_op) || !root) {
            statebank->release();
            return false;
        }
        if (shared.pemo_op) shared.pemo_op->release();
        shared.pemo_op = static_cast<glb::ipemo_op*>(root);
        shared.cfg = nullptr;
        shared.pemo_op->create_cfg_mgr(&shared.cfg);
    }
    kx::subscribe_events(host, info->module, ev::type_data, data_events);
    kx::subscribe_events(host, info->module, ev::type_service, service_events);
    if (statebank) statebank->release();
    return true;
}

void dll_object::on_unregist() {
    delete interface_singleton();
    interface_singleton() = nullptr;
}

int32_t dll_object::on_event(int32_t, int32_t event_id, intptr_t wparam, intptr_t lparam,
                             kx::event_param* param) {
    const auto id = static_cast<UiLib::UINT>(event_id);
    // The hot-key page reads the host's answer after the host's call has returned.
    if (event_id == ev::EVT_HOTKEY_CHANGED)
        module_event_center().PostEvent(id, static_cast<UiLib::WPARAM>(wparam),
                                        static_cast<UiLib::LPARAM>(lparam));
    else
        module_event_center().SendEvent(id, static_cast<UiLib::WPARAM>(wparam),
                                        static_cast<UiLib::LPARAM>(lparam));
    kx::release_payload(param);
    return 0;
}

}  // namespace qel::setting
