#include "parlo_net/engine_timings.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace parlo::manager {
namespace {

// Constant-initialised, so it is ready before any of the SDK's long-lived objects.
std::mutex timingsMutex;
EngineTimings current;
// Moved on by every change, under the lock once the record is written.
std::atomic<std::uint64_t> generation{1};

}  // namespace

EngineTimings engineTimings() {
    // Read on every packet by several threads: each keeps a copy of its own and copies the record
    // again, under the lock, only once it changed (docs/long-connection.md).
    thread_local EngineTimings copy;
    thread_local std::uint64_t copied = 0;
    const std::uint64_t changes = generation.load(std::memory_order_acquire);
    if (changes != copied) {
        std::lock_guard lock(timingsMutex);
        copy = current;
        copied = changes;
    }
    return copy;
}

void setEngineTimings(const EngineTimings& timings) {
    std::lock_guard lock(timingsMutex);
    current = timings;
    generation.fetch_add(1, std::memory_order_release);
}

}  // namespace parlo::manager
