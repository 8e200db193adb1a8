#include "parlo_managers/sync_info_mgr.h"

#include "parlo_core/log.h"
#include "parlo_tables/t_sync_info.h"

namespace parlo::manager {

bool SyncInfoMgr::updateSyncInfo(std::uint32_t sessionId, std::uint32_t sessionType, std::uint64_t beginTime,
                                 std::uint64_t endTime, bool hasMore, int type) {
    PARLO_LOGD << " sessionId=" << sessionId << " sessionType=" << sessionType << " beginTime=" << beginTime
               << " endTime=" << endTime << " hasMore=" << hasMore << " type=" << type;
    return database::message::TSyncInfo::getInstance()->insertSyncInfo(sessionId, sessionType, beginTime,
                                                                       endTime, hasMore);
}

}  // namespace parlo::manager
