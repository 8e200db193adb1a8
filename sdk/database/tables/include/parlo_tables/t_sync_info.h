#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>

#include "parlo_tables/t_base.h"

namespace parlo::database::message {

// One row of `sync_info`: messages of the session from beginTime to endTime are held locally;
// hasMore says the server may hold older ones.
struct SyncInfo {
    std::uint32_t id = 0;
    std::uint32_t sessionId = 0;
    std::uint32_t sessionType = 0;
    std::uint64_t beginTime = 0;
    std::uint64_t endTime = 0;
    bool hasMore = false;
};

// Table `sync_info`: the stored time ranges per session.
class TSyncInfo final : public TBase {
public:
    static TSyncInfo* getInstance();

    bool insertSyncInfo(std::uint32_t sessionId, std::uint32_t sessionType, std::uint64_t beginTime,
                        std::uint64_t endTime, bool hasMore);
    bool updateSyncInfo(const SyncInfo& syncInfo);
    bool deleteSyncInfo(std::uint32_t id);
    std::list<SyncInfo> querySyncInfo(std::uint32_t sessionId, std::uint32_t sessionType);
    // Every range under the key "<session type>_<session id>", ascending beginTime.
    bool readAllSyncInfo(std::map<std::string, std::list<SyncInfo>>& out);
    std::uint64_t getMaxTime();
    // 0 for a session without ranges; 1 when the read fails.
    std::uint64_t getMaxTimeBySessionId(std::uint32_t sessionId, std::uint32_t sessionType);

private:
    TSyncInfo() : TBase(kMessageDatabase) {}
};

}  // namespace parlo::database::message
