#include "svcbridge/group_globals.h"

#include "interface/statebank_wrapper.h"
#include "svcbridge/bridge_state.h"

namespace qel::pub {

qel::glb::itribe_mgr* tribeManager() {
    const qel::kx::statebank_wrapper* globals = bridgeState().globalData;
    return globals ? globals->tribe_mgr.get() : nullptr;
}

std::uint32_t signedInUserNumber() {
    const qel::kx::statebank_wrapper* globals = bridgeState().globalData;
    return globals ? static_cast<std::uint32_t>(globals->user_mgr.get_user_number()) : 0;
}

}  // namespace qel::pub
