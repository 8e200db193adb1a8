#include "browser/dll_object.h"

#include <array>
#include <cwchar>

#include "browser/module_services.h"
#include "browser/service_host_list.h"
#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/history_tables_interface.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"

namespace qel::browser {

namespace {

namespace ev = kx::events;

constexpr int32_t EVT_TOKEN_CHANGED = 22239;
// The last three end the pages' waits for tribe member lists.
constexpr std::array<int32_t, 6> kSubscribed{EVT_TOKEN_CHANGED,
                                             ev::WM_GLB_IM2UI_IM_REG_RET,
                                             ev::EVT_GET_OPEN_JSSDK_AUTHORITY_RESULT,
                                             ev::EVT_GET_GROUP_INFO_RESULT,
                                             ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS,
                                             ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED};

}  // namespace

// The file name is the module id without its prefix.
dll_object::dll_object() : dll_object_base(kx::module_ids::browser + std::wcslen(kx::module_ids::prefix)) {}

dll_object::~dll_object() {
    module_services& shared = services();
    if (shared.downloads) shared.downloads->release();
    shared = {};
}

bool dll_object::query_interface(void** out, const wchar_t* name) {
    if (!out || !name) return false;
    const std::wstring asked = name;
    if (asked == browser_interface::interface_name) {
        if (!interface_) return false;
        *out = static_cast<browser_interface*>(interface_.get());
        return true;
    }
    if (asked == simple_browser_interface::interface_name) {
        *out = static_cast<simple_browser_interface*>(new simple_browser_impl);
        return true;
    }
    return false;
}

void dll_object::subscribe_events(void* module) {
    kx::imain* host = services().host;
    if (!host) return;
    kx::event_subscription record;
    record.event_type = ev::type_service;
    record.module = module;
    record.ids = kSubscribed.data();
    record.count = static_cast<int32_t>(kSubscribed.size());
    host->register_item(&record, kx::register_event_subscription, 0);
}

bool dll_object::on_regist(kx::regist_info* info, kx::regist_out*) {
    kx::imain* host = info ? info->main : nullptr;
    if (host) log_interface::instance()->bind(host, name(), L"browser", QEL_WFILE, __LINE__);
    module_services& shared = services();
    shared.host = host;
    global_data_.init(host);
    shared.global_data = &global_data_;
    if (!interface_) interface_ = std::make_unique<browser_interface_impl>();
    if (shared.downloads) shared.downloads->release();
    void* found = nullptr;
    if (host && host->query_interface_ex(&found, kx::module_ids::recstore, kx::recstore_names::icef_recstore))
        shared.downloads = static_cast<data::icef_recstore*>(found);
    if (!shared.downloads)
        QEL_LOG(QEL_ERROR | QEL_LM_ERROR, L"query_interface [%ls] from [%ls] failed",
                kx::recstore_names::icef_recstore, kx::module_ids::recstore);
    subscribe_events(info ? info->module : nullptr);
    return true;
}

void dll_object::on_unregist() {
    interface_.reset();
}

int32_t dll_object::on_event(int32_t, int32_t event_id, intptr_t wparam, intptr_t lparam,
                             kx::event_param* param) {
    switch (event_id) {
        case ev::WM_GLB_IM2UI_IM_REG_RET:
            // Signed in: the web configuration is the service's now.
            if (wparam == 1) trust_configured_service_origins();
            UiLib::EventCenter::GetInstance().PostEvent(event_id, wparam, lparam);
            break;
        case EVT_TOKEN_CHANGED:
            UiLib::EventCenter::GetInstance().PostEvent(event_id, wparam, lparam);
            break;
        case ev::EVT_GET_OPEN_JSSDK_AUTHORITY_RESULT:
        case ev::EVT_GET_GROUP_INFO_RESULT:
        case ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS:
        case ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_FAILED:
            module_event_center().PostEvent(event_id, wparam, lparam);
            break;
        default:
            break;
    }
    release_payload(param);
    return 0;
}

}  // namespace qel::browser
