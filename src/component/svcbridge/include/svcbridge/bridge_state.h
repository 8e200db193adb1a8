#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "interface/event_param.h"
#include "interface/imain.h"

namespace qel::kx {
class statebank_wrapper;
}

namespace qel::pub {

// What the facades and the result handlers share with the module object: the host while the
// module is registered, the password of the login under way and the login flags.
struct BridgeState {
    std::atomic<qel::kx::imain*> host{nullptr};
    // The module's table of global-data managers while the module is registered.
    std::atomic<qel::kx::statebank_wrapper*> globalData{nullptr};
    // Kept for the login result handler; never logged.
    std::wstring loginPassword;
    std::atomic<bool> bIsLogout{false};
    std::atomic<bool> bIsAuthenticating{false};
    std::atomic<bool> bIsLoginConfig{false};
};

// The process's one state, alive as long as the library is loaded.
BridgeState& bridgeState();

// Posts a host event for the result handlers; dropped while no host is registered.
int32_t notify_event(int32_t event_type, int32_t event_id, intptr_t wparam, intptr_t lparam,
                     qel::kx::event_param* param);

}  // namespace qel::pub
