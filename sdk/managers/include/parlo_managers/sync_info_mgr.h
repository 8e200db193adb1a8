#pragma once

#include <cstdint>
#include <list>
#include <mutex>
#include <parlo/types/message.h>

#include "parlo_tables/t_sync_info.h"

namespace parlo::manager {

// Where a range update comes from.
enum class SyncInfoType : std::int32_t {
    OnlineMessage = 0,         // a message received, sent or recalled while online: zero length
    RecentSessionMessage = 1,  // a conversation of the recent-session list: zero length
    SyncMessage = 2,           // a history sync result, or a conversation whose messages were removed
};

// An update held back until the session list of a login has been applied; it belongs to the
// account that was logged in when it came.
struct SyncInfoCacheItem {
    database::message::SyncInfo info_;
    SyncInfoType type_ = SyncInfoType::OnlineMessage;
    std::int32_t uid_ = 0;
};

// The synced time ranges of every conversation's history (table `sync_info`): complete ranges
// hold every message locally, incomplete ones may miss some. Times are microseconds read
// through one saturating conversion to the signed 64-bit range. Writers open a transaction of the
// message database before they take the manager's lock, the order every caller inside a
// transaction already has.
class SyncInfoMgr {
public:
    virtual ~SyncInfoMgr() = default;

    // Merges the range, or queues it while the session list of a login is pending (every origin
    // but the session list's own). False only for a refused or failed write.
    bool updateSyncInfo(std::uint32_t sessionId, types::SessionType sessionType,
                        const std::uint64_t& beginTime, const std::uint64_t& endTime, bool hasMore,
                        SyncInfoType syncInfoType);
    // Replays the logged-in account's queued updates in arrival order, drops the others and
    // empties the queue; nothing while the session list is still pending.
    void mergeSyncInfoCache();
    void clearSyncInfoCache();

    bool isSynced(std::uint32_t sessionId, types::SessionType sessionType, std::uint64_t time);
    // The complete range that holds `time`; begin and end 0 when none does.
    bool getSyncedRange(std::uint32_t sessionId, types::SessionType sessionType, std::uint64_t time,
                        std::uint64_t& beginTime, std::uint64_t& endTime);
    // The span to fetch when paging from `time` towards newer messages: true with `time` moved
    // past complete ranges and `endTime` its bound; false when the local history is complete.
    bool getForwardSyncRange(std::uint32_t sessionId, types::SessionType sessionType, std::uint64_t& time,
                             std::uint64_t& endTime);
    // The same towards older messages.
    bool getBackwardSyncRange(std::uint32_t sessionId, types::SessionType sessionType, std::uint64_t& endTime,
                              std::uint64_t& time);
    // Asks the server in the background for the messages older than `syncTime` that are missing
    // locally; false when none are.
    bool readSyncMessage(std::uint32_t sessionId, types::SessionType sessionType,
                         const std::uint64_t& syncTime, std::uint8_t count);

    std::int64_t getSessionListFailTime();
    bool setSessionListFailTime(std::uint64_t time);
    std::uint64_t getMaxSyncTime();

    std::size_t cachedCount() const;

private:
    bool __updateSyncInfo(std::uint32_t sessionId, types::SessionType sessionType, std::uint64_t beginTime,
                          std::uint64_t endTime, bool hasMore, SyncInfoType syncInfoType);
    void __pushSyncInfoCache(std::uint32_t sessionId, types::SessionType sessionType, std::uint64_t beginTime,
                             std::uint64_t endTime, bool hasMore, SyncInfoType syncInfoType);

    std::list<SyncInfoCacheItem> cache_;
    mutable std::recursive_mutex mutex_;
};

extern SyncInfoMgr syncInfoMgr;

}  // namespace parlo::manager
