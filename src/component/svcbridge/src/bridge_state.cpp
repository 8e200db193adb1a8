#include "svcbridge/bridge_state.h"

#include "interface/event_ids.h"
#include "interface/log_interface.h"

namespace qel::pub {
namespace {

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

BridgeState& bridgeState() {
    static BridgeState state;
    return state;
}

int32_t notify_event(int32_t event_type, int32_t event_id, intptr_t wparam, intptr_t lparam,
                     qel::kx::event_param* param) {
    if (const wchar_t* event_name = logged_event_name(event_id)) {
        QEL_LOG_INFO(L"notify_event ev=%ls", event_name);
    }
    qel::kx::imain* host = bridgeState().host;
    if (!host) return 0;
    return host->dispatch_sys_event(event_type, event_id, wparam, lparam, param);
}

}  // namespace qel::pub
