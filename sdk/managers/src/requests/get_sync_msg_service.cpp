/*
 * Writes the arguments of a history sync request to the log, warns that it is refused and returns
 * 0; nothing is sent or kept.
 */
#include "requests/get_sync_msg_service.h"

#include "parlo_core/log.h"

namespace parlo::service::im {

std::uint32_t GetSyncMsgService::doService(std::uint32_t reqid, std::uint32_t sessionId,
                                           types::SessionType sessionType, std::uint64_t beginTime,
                                           std::uint64_t endTime, std::uint8_t count, bool includeBegin,
                                           bool includeEnd) {
    // count is a one-byte integer, which a standard stream prints as a character, and sessionType
    // is an enum; both are cast so that the log shows numbers.
    PARLO_LOGI << " reqid=" << reqid << ","
               << " sessionId=" << sessionId << ","
               << " sessionType=" << static_cast<std::uint32_t>(sessionType) << ","
               << " beginTime=" << beginTime << ","
               << " endTime=" << endTime << ","
               << " count=" << static_cast<unsigned>(count) << ","
               << " includeBegin=" << includeBegin << ","
               << " includeEnd=" << includeEnd << ",";
    PARLO_LOGW << "the long connection's sync request is not available yet; refused.";
    return 0;
}

}  // namespace parlo::service::im
