#pragma once

#include <chrono>

#include "parlo_base/config_mgr.h"

namespace parlo::manager {

// Every duration of a second or more that the request engine and the long connection wait or
// count, in one record so that tests can shorten them. Deadlines built from them read
// winport::clock().
struct EngineTimings {
    std::chrono::milliseconds poolIdle{std::chrono::seconds(30)};         // a spare worker leaves after it
    std::chrono::milliseconds poolWait{std::chrono::seconds(1)};          // longest wait of a pool thread
    std::chrono::milliseconds trafficInterval{std::chrono::seconds(30)};  // between traffic logs
    std::chrono::milliseconds moduleSyncWait{std::chrono::seconds(60)};   // longest wait for a module's sync
    // Connect, receive and send time-out of every RPC socket.
    std::chrono::milliseconds rpcSocketTimeout{ConfigMgr::requestTimeout};
    // Before a failed session-list request is asked again.
    std::chrono::milliseconds sessionListRetry{std::chrono::seconds(3)};
    // Longest wait of a history page for the pre-load on its way over the same span (a pack's
    // own time-out).
    std::chrono::milliseconds preLoadWait{std::chrono::seconds(15)};

    // The long connection.
    std::chrono::milliseconds keepAlive{
        std::chrono::seconds(30)};  // a heartbeat after this long without a write
    // Waits before a connect attempt by the attempts left in the cycle: 2, 1, any other count.
    std::chrono::milliseconds reconnectWaitTwoLeft{std::chrono::seconds(10)};
    std::chrono::milliseconds reconnectWaitOneLeft{std::chrono::seconds(5)};
    std::chrono::milliseconds reconnectWaitOther{std::chrono::seconds(20)};
    std::chrono::milliseconds connectTimeout{std::chrono::seconds(5)};
    std::chrono::milliseconds sendTimeout{std::chrono::seconds(10)};
    // How long the bytes of one received packet may stay incomplete.
    std::chrono::milliseconds incompletePacket{std::chrono::seconds(60)};
    std::chrono::milliseconds receiveWait{std::chrono::seconds(1)};  // longest wait of the receive thread
    std::chrono::milliseconds processWait{std::chrono::seconds(1)};  // longest wait between processing passes
};

EngineTimings engineTimings();
void setEngineTimings(const EngineTimings& timings);

}  // namespace parlo::manager
