#pragma once

#include <cstdint>

namespace parlo::manager {

// The sync-range manager. Until range merging joins it, a range handed on is stored as it is.
class SyncInfoMgr {
public:
    virtual ~SyncInfoMgr() = default;

    // Stores the range of the session (`type`: 0 online messages, 1 recent-session messages,
    // 2 a session whose messages were deleted); whether it was stored.
    bool updateSyncInfo(std::uint32_t sessionId, std::uint32_t sessionType, std::uint64_t beginTime,
                        std::uint64_t endTime, bool hasMore, int type);
};

extern SyncInfoMgr syncInfoMgr;

}  // namespace parlo::manager
