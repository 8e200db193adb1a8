/*
 * Takes range updates for conversations and either merges them into the message database at once
 * or holds them in memory until the session list is loaded. mergeSyncInfoCache later replays the
 * held updates in arrival order through the same __updateSyncInfo. The cache is shared state under
 * mutex_, and a database transaction is opened before that lock wherever both are needed.
 */
#include "parlo_managers/sync_info_mgr.h"

#include "parlo_base/account_mgr.h"
#include "parlo_base/static_order.h"
#include "parlo_core/log.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_message.h"
#include "saturated_time.h"

namespace parlo::manager {

SyncInfoMgr syncInfoMgr PARLO_STATIC_OBJECT(syncInfoMgr);

namespace {

database::DBBase* messageDatabase() {
    return database::message::DBMessage::getInstance();
}

}  // namespace

bool SyncInfoMgr::updateSyncInfo(std::uint32_t sessionId, types::SessionType sessionType,
                                 const std::uint64_t& beginTime, const std::uint64_t& endTime, bool hasMore,
                                 SyncInfoType syncInfoType) {
    // Transaction first, lock second: the order of every caller that already holds a transaction.
    database::AutoTransaction transaction(messageDatabase());
    std::lock_guard lock(mutex_);
    // The session list's own updates are written even before the list counts as loaded; other
    // kinds wait in the cache until then. A true result for a cached update means that it was
    // queued, not that it was stored.
    if (accountMgr.isSessionListLoaded() || syncInfoType == SyncInfoType::RecentSessionMessage)
        return __updateSyncInfo(sessionId, sessionType, beginTime, endTime, hasMore, syncInfoType);
    __pushSyncInfoCache(sessionId, sessionType, beginTime, endTime, hasMore, syncInfoType);
    return true;
}

void SyncInfoMgr::__pushSyncInfoCache(std::uint32_t sessionId, types::SessionType sessionType,
                                      std::uint64_t beginTime, std::uint64_t endTime, bool hasMore,
                                      SyncInfoType syncInfoType) {
    SyncInfoCacheItem item;
    item.info_.sessionId = sessionId;
    item.info_.sessionType = static_cast<std::uint32_t>(sessionType);
    // Times are capped before they are cached, so the log shows the values that the later merge
    // will work with.
    item.info_.beginTime = saturatedTime(beginTime);
    item.info_.endTime = saturatedTime(endTime);
    item.info_.hasMore = hasMore;
    item.type_ = syncInfoType;
    // The account is recorded with the item because the user may have changed by the time the
    // cache is merged.
    item.uid_ = accountMgr.getUserId();
    PARLO_LOGI << " sessionId=" << sessionId << ","
               << " sessionType=" << item.info_.sessionType << ","
               << " beginTime=" << item.info_.beginTime << ","
               << " endTime=" << item.info_.endTime << ","
               << " hasMore=" << hasMore << ","
               << " (int)syncInfoType=" << static_cast<int>(syncInfoType) << ","
               << " uid=" << item.uid_ << ",";
    // updateSyncInfo already holds mutex_ when it calls this method, so this second lock on the
    // same thread needs a recursive mutex.
    std::lock_guard lock(mutex_);
    cache_.push_back(item);
}

// Replays the cached updates once the session list is loaded. Called too early, it logs an error
// and leaves the cache as it is, so a later call can still merge it.
void SyncInfoMgr::mergeSyncInfoCache() {
    if (!accountMgr.isSessionListLoaded()) {
        PARLO_LOGE << "SessionListUpdate is fail.";
        return;
    }
    database::AutoTransaction transaction(messageDatabase());
    std::lock_guard lock(mutex_);
    // The ranges of another account belong to another database: they are dropped, not written here.
    const std::int32_t uid = accountMgr.getUserId();
    for (const SyncInfoCacheItem& it : cache_) {
        if (it.uid_ != uid) {
            PARLO_LOGW << "sync range of another account dropped."
                       << " it.uid_=" << it.uid_ << ","
                       << " uid=" << uid << ","
                       << " it.info_.sessionId=" << it.info_.sessionId << ",";
            continue;
        }
        const auto sessionType = static_cast<types::SessionType>(it.info_.sessionType);
        // A failed merge is logged and the loop goes on, so one bad range does not hold back those
        // of other conversations.
        if (!__updateSyncInfo(it.info_.sessionId, sessionType, it.info_.beginTime, it.info_.endTime,
                              it.info_.hasMore, it.type_))
            PARLO_LOGE << "updateSyncInfo fail."
                       << " it.info_.sessionId=" << it.info_.sessionId << ","
                       << " it.info_.sessionType=" << it.info_.sessionType << ","
                       << " it.info_.beginTime=" << it.info_.beginTime << ","
                       << " it.info_.endTime=" << it.info_.endTime << ","
                       << " it.info_.hasMore=" << it.info_.hasMore << ","
                       << " (int)it.type_=" << static_cast<int>(it.type_) << ",";
    }
    // The whole cache goes, including dropped and failed items; none of them is tried again.
    cache_.clear();
}

void SyncInfoMgr::clearSyncInfoCache() {
    std::lock_guard lock(mutex_);
    cache_.clear();
}

std::size_t SyncInfoMgr::cachedCount() const {
    std::lock_guard lock(mutex_);
    return cache_.size();
}

}  // namespace parlo::manager
