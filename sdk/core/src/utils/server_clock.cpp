#include <atomic>
#include <limits>

#include "parlo_core/log.h"
#include "parlo_core/utils.h"

namespace parlo::common {
namespace {

// Server time minus the steady reference taken when it arrived, as one atomic word, so a reader
// never pairs a new server time with an old reference. `unknown` until a server time is given.
constexpr std::int64_t unknown = std::numeric_limits<std::int64_t>::min();
std::atomic<std::int64_t> serverOffset{unknown};

std::int64_t steadyMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               winport::clock().steady_now().time_since_epoch())
        .count();
}

std::int64_t wallTicks() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               winport::clock().wall_now().time_since_epoch())
               .count() /
           100;
}

}  // namespace

std::int64_t Utils::getNowMicroseconds() {
    const std::int64_t offset = serverOffset.load(std::memory_order_acquire);
    if (offset != unknown) return offset + steadyMicroseconds();
    const std::int64_t ticks = wallTicks();
    PARLO_LOGW << "server time is 0. use local time! local time: " << ticks;
    return ticks / 10;
}

std::int64_t Utils::getNowMilliseconds() {
    return getNowMicroseconds() / 1000;
}

void Utils::setCurrentServerTime(std::uint64_t serverTime) {
    PARLO_LOGI << "update server time. time: " << serverTime;
    serverOffset.store(
        serverTime == 0 ? unknown : static_cast<std::int64_t>(serverTime) - steadyMicroseconds(),
        std::memory_order_release);
    const auto localTime = static_cast<std::uint64_t>(wallTicks() / 10);
    const bool localLater = localTime > serverTime;
    PARLO_LOGI << "serverTime=" << serverTime << "[" << formatTime(static_cast<std::int64_t>(serverTime), "")
               << "]"
               << ", localTime=" << localTime << "[" << formatTime(static_cast<std::int64_t>(localTime), "")
               << "]" << (localLater ? ", local - server=" : ", server - local=")
               << (localLater ? localTime - serverTime : serverTime - localTime) << "microseconds";
}

}  // namespace parlo::common
