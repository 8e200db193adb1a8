#include "svcbridge/dll_object.h"

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "parlo/sdk.h"
#include "svcbridge/request_mgr.h"
#include "svcbridge/sdk_runtime.h"

namespace qel::pub {
namespace {

dll_object* g_module = nullptr;

// The events whose posting is worth a line in the log.
const wchar_t* logged_event_name(int32_t event_id) {
    namespace ev = qel::kx::events;
    switch (event_id) {
        case ev::WM_GLB_IM2UI_IM_DISCNNT:
            return L"WM_GLB_IM2UI_IM_DISCNNT";
        case ev::WM_GLB_IM2UI_IM_REG_RET:
            return L"WM_GLB_IM2UI_IM_REG_RET";
        case ev::WM_GLB_SVCBRIDGE_GET_CONFIG_BEFORE_LOGIN_SUCCESS:
            return L"WM_GLB_SVCBRIDGE_GET_CONFIG_BEFORE_LOGIN_SUCCESS";
        case ev::WM_GLB_SVCBRIDGE_GET_MY_INFO_SUCCESS:
            return L"WM_GLB_SVCBRIDGE_GET_MY_INFO_SUCCESS";
        default:
            return nullptr;
    }
}

}  // namespace

dll_object::dll_object() : dll_object_base(qel::kx::module_files::svcbridge) {
    g_module = this;
}

dll_object::~dll_object() {
    requestMgr().StopRetryThread();
    SDKShutdown();
    if (g_module == this) g_module = nullptr;
}

bool dll_object::query_interface(void**, const wchar_t*) {
    return false;
}

bool dll_object::on_regist(qel::kx::regist_info* info, qel::kx::regist_out*) {
    main_ = info ? info->main : nullptr;
    log_interface::instance()->bind(main_, name(), L"svcbridge", QEL_WFILE, __LINE__);
    statebank_.init(main_);
    SDKRuntime::SDKInitialize(main_);
    return true;
}

dll_object* module_object() {
    return g_module;
}

int32_t notify_event(int32_t event_type, int32_t event_id, intptr_t wparam, intptr_t lparam,
                     qel::kx::event_param* param) {
    if (const wchar_t* event_name = logged_event_name(event_id)) {
        QEL_LOG_INFO(L"notify_event ev=%ls", event_name);
    }
    dll_object* module = module_object();
    if (!module || !module->host()) return 0;
    return module->host()->dispatch_sys_event(event_type, event_id, wparam, lparam, param);
}

}  // namespace qel::pub
