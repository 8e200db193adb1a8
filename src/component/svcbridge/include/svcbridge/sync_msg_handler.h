#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "interface/pub/chat_message.h"

namespace qel::pub {

// How a synchronised business message reached the handler (the message object's `source`).
enum EMsgTypeSync : std::int32_t {
    kSyncPushed = 0,
    kSyncPushedOffline = 1,
    kSyncHistoryPage = 2,
    kSyncSessionList = 3,
};

// Whether the first session list since the login has been handled.
enum EAllSyncStatus : std::int32_t {
    kAwaitingSessionList = 0,
    kSessionListReceived = 1,
};

// One business session's history fetch.
enum ESyncStatus : std::int32_t {
    kHistoryFetching = 1,
    kHistoryComplete = 2,
};

// Delivers the synchronised messages of each business session (JSON "msgType" 0) once, in
// send-time order and without gaps: until the first session list, and while a session's
// history is fetched, its messages wait in a per-session cache keyed by message id.
class SyncMsgHandler {
public:
    using Deliver = std::function<void(std::shared_ptr<ChatMessageImpl>)>;
    // The sync-message manager's operations the handler uses (session type first).
    struct SyncTimes {
        std::function<void(std::int32_t type, std::uint32_t id, std::int64_t time)> setSaveTime;
        std::function<void(std::int32_t type, std::uint32_t id)> saveToDb;
    };

    // The process's handler: delivers to the business-notice queue and records through the
    // registered module's global data.
    SyncMsgHandler();
    SyncMsgHandler(Deliver deliver, SyncTimes times);

    void Handle(std::shared_ptr<ChatMessageImpl> pMsg, std::int32_t eTypeSync);
    // True while the session's history is being fetched.
    bool IsCache(std::uint32_t sessionId, std::int32_t sessionType);
    // Ends a session's fetch (also a failed one) and delivers its cache.
    void Finish(std::uint32_t sessionId, std::int32_t sessionType, bool bSucc);
    // With kSessionListReceived, delivers the caches of the sessions not being fetched.
    void SetBizSyncSessionStatus(std::int32_t status);
    // Back to the state before the first session list; the cached messages are dropped.
    void Clear();

private:
    using SessionCache = std::map<std::wstring, std::shared_ptr<ChatMessageImpl>>;

    void beginHandle(std::uint32_t sessionId, std::int32_t sessionType);
    void sessionHandle(const std::shared_ptr<SessionCache>& pMapMsg);
    void saveCache(const std::wstring& key, const std::shared_ptr<ChatMessageImpl>& pMsg);
    void saveStatus(const std::wstring& key, std::int32_t status);

    Deliver deliver_;
    SyncTimes times_;
    std::recursive_mutex lock_;
    std::int32_t allSyncStatus_ = kAwaitingSessionList;
    std::map<std::wstring, std::int32_t> m_status;
    std::map<std::wstring, std::shared_ptr<SessionCache>> m_cache;
};

// The process's one handler.
SyncMsgHandler& syncMsgHandler();

}  // namespace qel::pub
