/*
 * Answers whether a forced update blocks an action, and if so tells the host and logs the caller's
 * refusal text.
 */
#include "svcbridge/version_check.h"

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/statebank_wrapper.h"
#include "svcbridge/bridge_state.h"

namespace qel::pub {

bool ForcedUpdateRefuses(const wchar_t* refusal) {
    const BridgeState& state = bridgeState();
    qel::kx::statebank_wrapper* globalData = state.globalData;
    qel::glb::icommon_data_mgr* data = globalData ? globalData->common_data_mgr.get() : nullptr;
    // Missing global or common data counts as no forced update.
    if (!data || !data->needs_forced_update()) return false;
    // Without a host only the event is skipped; the refusal still stands.
    if (qel::kx::imain* host = state.host)
        host->dispatch_sys_event(0, qel::kx::events::EVT_NEW_VERSION_AVAILABLE, 0, 0, nullptr);
    QEL_LOG_ERROR(L"%ls", refusal);
    return true;
}

}  // namespace qel::pub
