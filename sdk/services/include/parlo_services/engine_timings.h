#pragma once

#include <chrono>

#include "parlo_base/config_mgr.h"

namespace parlo::manager {

// Every duration of a second or more that the request engine waits or counts, in one record so
// that tests can shorten them. Deadlines built from them read winport::clock().
struct EngineTimings {
    std::chrono::milliseconds poolIdle{std::chrono::seconds(30)};         // a spare worker leaves after it
    std::chrono::milliseconds poolWait{std::chrono::seconds(1)};          // longest wait of a pool thread
    std::chrono::milliseconds trafficInterval{std::chrono::seconds(30)};  // between traffic logs
    std::chrono::milliseconds moduleSyncWait{std::chrono::seconds(60)};   // longest wait for a module's sync
    // Connect, receive and send time-out of every RPC socket.
    std::chrono::milliseconds rpcSocketTimeout{ConfigMgr::requestTimeout};
};

EngineTimings engineTimings();
void setEngineTimings(const EngineTimings& timings);

}  // namespace parlo::manager
