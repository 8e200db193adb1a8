/*
 * Reads one conversation's sync ranges into a vector and caps both times of each, so that callers
 * can compare and change them in memory; a changed range reaches the table only when the caller
 * writes it.
 */
#include "stored_ranges.h"

#include "saturated_time.h"

namespace parlo::manager {

std::vector<database::message::SyncInfo> readStoredRanges(std::uint32_t sessionId,
                                                          types::SessionType sessionType) {
    const auto stored = database::message::TSyncInfo::getInstance()->querySyncInfo(
        sessionId, static_cast<std::uint32_t>(sessionType));
    std::vector<database::message::SyncInfo> ranges(stored.begin(), stored.end());
    for (auto& range : ranges) {
        range.beginTime = saturatedTime(range.beginTime);
        range.endTime = saturatedTime(range.endTime);
    }
    return ranges;
}

}  // namespace parlo::manager
