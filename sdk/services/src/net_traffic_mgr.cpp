/*
 * Adds up received and sent bytes for short and long connections and logs the totals. Only
 * received bytes trigger a report, which is skipped while trafficInterval has not passed since the
 * last one. Sent bytes just raise their counter and show up in the next report.
 */
#include "parlo_services/net_traffic_mgr.h"

#include <chrono>
#include <cstdio>

#include "parlo_base/static_order.h"
#include "parlo_core/log.h"
#include "parlo_net/engine_timings.h"
#include "winport/clock.h"

namespace parlo::manager {

NetTrafficMgr netTrafficMgr PARLO_STATIC_OBJECT(netTrafficMgr);

void NetTrafficMgr::addShortRecv(std::uint32_t bytes) {
    shortRecv += bytes;
    outputTraffic(true);
}

void NetTrafficMgr::addShortSend(std::uint32_t bytes) {
    shortSend += bytes;
}

void NetTrafficMgr::addLongRecv(std::uint32_t bytes) {
    longRecv += bytes;
    outputTraffic(true);
}

void NetTrafficMgr::addLongSend(std::uint32_t bytes) {
    longSend += bytes;
}

// Below 1024 the plain number is given without a unit: 1023 gives "1023", 1536 gives "1.50 KB" and
// 1572864 gives "1.50 MB". MB is the largest unit, so 2^30 bytes give "1024.00 MB".
std::string NetTrafficMgr::formatBytes(std::uint64_t bytes) {
    char text[101];
    // In single precision, as the log has always shown them.
    const float count = static_cast<float>(bytes);
    if (bytes < 1024)
        std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(bytes));
    else if (bytes < 1048576)
        std::snprintf(text, sizeof text, "%.2f KB", static_cast<double>(count * 0x1p-10f));
    else
        std::snprintf(text, sizeof text, "%.2f MB", static_cast<double>(count * 0x1p-20f));
    return text;
}

void NetTrafficMgr::outputTraffic(bool checkInterval) {
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(winport::clock().steady_now().time_since_epoch())
            .count();
    const std::int64_t interval =
        std::chrono::duration_cast<std::chrono::nanoseconds>(engineTimings().trafficInterval).count();
    // Read once, so that both tests below judge the same value.
    const std::int64_t last = lastOutputTime;
    // The first report passes because no time is stored yet; with checkInterval false the interval
    // is ignored.
    if (checkInterval && last != never && now < last + interval) return;
    // Stored before the logging, so calls that arrive meanwhile already measure from this report.
    lastOutputTime = now;
    PARLO_LOGI << "total traffic: " << formatBytes(getTotal()) << ", received: " << formatBytes(getRecv())
               << ", sended: " << formatBytes(getSend());
    PARLO_LOGI << "short total: " << formatBytes(getShortTotal())
               << ", short received: " << formatBytes(getShortRecv())
               << ", short sended: " << formatBytes(getShortSend());
    PARLO_LOGI << "long total: " << formatBytes(getLongTotal())
               << ", long received: " << formatBytes(getLongRecv())
               << ", long sended: " << formatBytes(getLongSend());
}

}  // namespace parlo::manager
