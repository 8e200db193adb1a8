#include "parlo_net/engine_timings.h"

#include <mutex>

namespace parlo::manager {
namespace {

// Constant-initialised, so it is ready before any of the SDK's long-lived objects.
std::mutex timingsMutex;
EngineTimings current;

}  // namespace

EngineTimings engineTimings() {
    std::lock_guard lock(timingsMutex);
    return current;
}

void setEngineTimings(const EngineTimings& timings) {
    std::lock_guard lock(timingsMutex);
    current = timings;
}

}  // namespace parlo::manager
