// What the stored ranges say to history paging, deletion and the session list; these readers
// take no lock and write no range.

#include <cstdlib>
#include <vector>

#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_managers/background_requests.h"
#include "parlo_managers/sync_info_mgr.h"
#include "parlo_tables/db_message.h"
#include "parlo_tables/t_sync_info.h"
#include "saturated_time.h"
#include "stored_ranges.h"

namespace parlo::manager {
namespace {

using database::message::SyncInfo;

constexpr const char* kSessionListFailTime = "session_list_fail_time";

}  // namespace

// Asks getSyncedRange and drops the bounds, so both methods agree on what counts as synced.
bool SyncInfoMgr::isSynced(std::uint32_t sessionId, types::SessionType sessionType, std::uint64_t time) {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    return getSyncedRange(sessionId, sessionType, time, begin, end);
}

bool SyncInfoMgr::getSyncedRange(std::uint32_t sessionId, types::SessionType sessionType, std::uint64_t time,
                                 std::uint64_t& beginTime, std::uint64_t& endTime) {
    // The outputs are cleared first, so a miss leaves 0 in both rather than the caller's old
    // values.
    beginTime = 0;
    endTime = 0;
    const std::uint64_t t = saturatedTime(time);
    for (const SyncInfo& range : readStoredRanges(sessionId, sessionType)) {
        // Both ends belong to the range and incomplete ranges are passed over. With [0, 100]
        // incomplete and [100, 200] complete, time 100 counts as synced and yields the second
        // range.
        if (!range.hasMore && range.beginTime <= t && t <= range.endTime) {
            beginTime = range.beginTime;
            endTime = range.endTime;
            return true;
        }
    }
    return false;
}

// Finds the next stretch to fetch going towards newer messages. True means that a fetch from time
// to endTime is due; time is moved past complete ranges on the way, even when the result is false.
bool SyncInfoMgr::getForwardSyncRange(std::uint32_t sessionId, types::SessionType sessionType,
                                      std::uint64_t& time, std::uint64_t& endTime) {
    endTime = saturatedTime(static_cast<std::uint64_t>(common::Utils::getNowMicroseconds()));
    const auto ranges = readStoredRanges(sessionId, sessionType);
    // With nothing stored, everything from the caller's time up to now is due.
    if (ranges.empty()) return true;
    time = saturatedTime(time);
    for (const SyncInfo& range : ranges) {
        // The end is excluded, so a time that was moved to the end of one range falls into the
        // range that begins there. With [0, 100] complete and [100, 200] incomplete, time 50 moves
        // to 100 and the answer is 100 to 200. One pass is enough because the ranges come in begin
        // order.
        if (range.beginTime <= time && time < range.endTime) {
            if (range.hasMore) {
                endTime = range.endTime;
                return true;
            }
            time = range.endTime;
        }
    }
    return false;
}

// The counterpart for older messages: true means that history from time back to endTime is due.
// Complete ranges are skipped by moving time to their begin.
bool SyncInfoMgr::getBackwardSyncRange(std::uint32_t sessionId, types::SessionType sessionType,
                                       std::uint64_t& endTime, std::uint64_t& time) {
    endTime = 0;
    const auto ranges = readStoredRanges(sessionId, sessionType);
    if (ranges.empty()) return true;
    time = saturatedTime(time);
    // The time lies beyond the last stored range, so the gap between the two is due first.
    if (ranges.back().endTime < time) {
        endTime = ranges.back().endTime;
        return true;
    }
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
        // Here the begin is excluded, so that a moved time falls into the older range. With [0,
        // 100] incomplete and [100, 200] complete, time 150 moves to 100 and the answer is 100
        // back to 0.
        if (range->beginTime < time && time <= range->endTime) {
            if (range->hasMore) {
                endTime = range->beginTime;
                return true;
            }
            time = range->beginTime;
        } else if (range->beginTime == 0) {
            // The oldest range does not hold the time, so its flag alone decides: complete ends
            // the search, incomplete means fetching back to 0.
            if (!range->hasMore) return false;
            endTime = 0;
            return true;
        }
    }
    return false;
}

bool SyncInfoMgr::readSyncMessage(std::uint32_t sessionId, types::SessionType sessionType,
                                  const std::uint64_t& syncTime, std::uint8_t count) {
    PARLO_LOGI << " sessionId=" << sessionId << ","
               << " syncTime=" << saturatedTime(syncTime) << ","
               << " count=" << static_cast<unsigned>(count) << ",";
    // getBackwardSyncRange moves its time argument, so it gets a copy; the request below still
    // starts from the caller's syncTime and takes only its end from the search.
    std::uint64_t time = syncTime;
    std::uint64_t end = 0;
    if (!getBackwardSyncRange(sessionId, sessionType, end, time)) return false;
    // The request centre logs a refusal; the caller learns only that a fetch was due.
    backgroundRequests().getSyncMsg(0, sessionId, sessionType, syncTime, end, count, true, false);
    return true;
}

std::int64_t SyncInfoMgr::getSessionListFailTime() {
    const std::string text = database::message::DBMessage::getInstance()->readConfig(kSessionListFailTime);
    // Text that does not start with a number, such as an empty value, reads as 0.
    return std::strtoll(text.c_str(), nullptr, 10);
}

bool SyncInfoMgr::setSessionListFailTime(std::uint64_t time) {
    return database::message::DBMessage::getInstance()->saveConfig64(kSessionListFailTime, time);
}

std::uint64_t SyncInfoMgr::getMaxSyncTime() {
    return database::message::TSyncInfo::getInstance()->getMaxTime();
}

}  // namespace parlo::manager
