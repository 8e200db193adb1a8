/*
 * Holds back business messages while the history of their session is being fetched, then delivers
 * them in order of sending. Handle either delivers a message at once or caches it under its
 * session key, depending on the overall status and the session's own. Finish releases one session,
 * and SetBizSyncSessionStatus releases those that wait for no history once the session list is
 * there. The caches and statuses are shared between these methods under lock_, and Clear resets
 * them.
 */
#include "svcbridge/sync_msg_handler.h"

#include <cstdio>
#include <rapidjson/document.h>
#include <vector>

#include "framework/text.h"
#include "interface/ipemo_op.h"
#include "interface/log_interface.h"
#include "interface/statebank_wrapper.h"
#include "svcbridge/biz_json.h"
#include "svcbridge/biz_notice.h"
#include "svcbridge/bridge_state.h"

namespace qel::pub {
namespace {

constexpr std::int32_t kBizMessageType = 2000;

// "<id>-<type>", the id unsigned so that ids from 2^31 stay apart and positive.
std::wstring sessionKey(std::uint32_t sessionId, std::int32_t sessionType) {
    // Id 3000000000 with type 2 gives "3000000000-2"; as a signed number the id would read
    // -1294967296.
    return std::to_wstring(sessionId) + L"-" + std::to_wstring(sessionType);
}

// Null stands for a missing message, missing content and content of another class alike, so
// callers need a single test.
const parlo::types::MessageBiz* bizContent(const ChatMessageImpl& message) {
    return message.message ? dynamic_cast<const parlo::types::MessageBiz*>(message.message->content.get())
                           : nullptr;
}

// The content as a JSON object (UTF-8, parsed without recursion); false for anything else.
bool parseObject(const parlo::types::MessageBiz& biz, rapidjson::Document& document) {
    return JsonParseObject(biz.body, document);
}

glb::isync_msg_mgr* syncTimes() {
    kx::statebank_wrapper* globalData = bridgeState().globalData;
    return globalData ? globalData->sync_msg_mgr.get() : nullptr;
}

}  // namespace

SyncMsgHandler::SyncMsgHandler()
    : SyncMsgHandler([](std::shared_ptr<ChatMessageImpl> message) { doBizNotice(std::move(message)); },
                     {[](std::int32_t type, std::uint32_t id, std::int64_t time) {
                          // The manager is looked up on each call, not when the handler is built,
                          // so it may appear or go away in between.
                          if (auto* times = syncTimes()) times->SetSaveTime(type, id, time);
                      },
                      [](std::int32_t type, std::uint32_t id) {
                          if (auto* times = syncTimes()) times->SaveToDb(type, id);
                      }}) {}

// Takes the delivery and the time functions from outside. The time functions may be empty and are
// then skipped, but deliver is called without a test and has to be set.
SyncMsgHandler::SyncMsgHandler(Deliver deliver, SyncTimes times)
    : deliver_(std::move(deliver)), times_(std::move(times)) {}

void SyncMsgHandler::Handle(std::shared_ptr<ChatMessageImpl> pMsg, std::int32_t eTypeSync) {
    if (!pMsg || !pMsg->message) return;
    const parlo::types::MessageItem& item = *pMsg->message;
    const auto sessionType = static_cast<std::int32_t>(item.sessionType);
    QEL_LOG_INFO(L"SyncMsgHandler::Handle sessionId=%u, sessionType=%d, msgId=%ls, type=%d", item.sessionId,
                 sessionType, item.msgId.c_str(), eTypeSync);
    const parlo::types::MessageBiz* biz = bizContent(*pMsg);
    if (!biz) {
        QEL_LOG_ERROR(L"SyncMsgHandler::Handle msgType=%d, bizMessage is null!",
                      static_cast<std::int32_t>(item.messageType));
        return;
    }
    QEL_LOG_INFO(L"SyncMsgHandler::Handle sessionId=%u, sessionType=%d, msgId=%ls, content=%zu!, type=%d",
                 item.sessionId, sessionType, item.msgId.c_str(), biz->body.size(), eTypeSync);
    rapidjson::Document document;
    if (!parseObject(*biz, document)) {
        QEL_LOG_INFO(L"SyncMsgHandler::Handle parse failed, content=%zu!", biz->body.size());
        return;
    }
    const std::wstring key = sessionKey(item.sessionId, sessionType);
    // A time of 0 on the message counts as not set, and the item's own time is used.
    const std::int64_t time = pMsg->time ? pMsg->time : static_cast<std::int64_t>(item.msgTime);
    // Recorded for each readable message, even one that is only cached. Writing it to the database
    // waits until the message or its session has been delivered.
    if (times_.setSaveTime) times_.setSaveTime(sessionType, item.sessionId, time);
    // Stored now because sessionHandle sorts the cached messages by it later.
    pMsg->sendTime = JsonGetInt64(document, "sendTime");

    // The methods called below take lock_ again on the same thread, so it has to be a recursive
    // mutex. It stays held during delivery, which keeps other threads from changing the caches or
    // statuses between the decision and the delivery.
    std::lock_guard hold(lock_);
    switch (eTypeSync) {
        case kSyncSessionList:
            saveCache(key, pMsg);
            // Marks the session as being fetched, so that new messages for it are cached until
            // Finish is called.
            saveStatus(key, kHistoryFetching);
            return;
        case kSyncHistoryPage:
            saveCache(key, pMsg);
            return;
        default:
            QEL_LOG_INFO(L"SyncMsgHandler::isGetSessionListSucc() status = %d", allSyncStatus_);
            // A new message goes straight out only when the session list is no longer awaited and
            // the session's history is not being fetched. Otherwise it would overtake older
            // messages that are still to come.
            if (allSyncStatus_ != kAwaitingSessionList && !IsCache(item.sessionId, sessionType)) {
                deliver_(pMsg);
                if (times_.saveToDb) times_.saveToDb(sessionType, item.sessionId);
            } else {
                saveCache(key, pMsg);
            }
    }
}

bool SyncMsgHandler::IsCache(std::uint32_t sessionId, std::int32_t sessionType) {
    QEL_LOG_INFO(
        L"SyncMsgHandler::IsCache(uint32_t sessionId, parlo::types::SessionType sessionType, EMsgTypeSync "
        L"eTypeSync) sessionId=%u, sessionType=%d!",
        sessionId, sessionType);
    std::lock_guard hold(lock_);
    for (const auto& [key, status] : m_status)
        QEL_LOG_INFO(L"SyncMsgHandler::IsCache loop key=%ls, status=%d", key.c_str(), status);
    const auto found = m_status.find(sessionKey(sessionId, sessionType));
    // A session without a status counts as not being fetched.
    return found != m_status.end() && found->second == kHistoryFetching;
}

// The success flag is only logged: a failed fetch also completes the session and releases what was
// cached, so its messages do not wait for a history that will not come.
void SyncMsgHandler::Finish(std::uint32_t sessionId, std::int32_t sessionType, bool bSucc) {
    QEL_LOG_INFO(
        L"SyncMsgHandler::Finish(uint32_t sessionId, parlo::types::SessionType sessionType, bool bSucc) "
        L"sessionId=%u sessionType=%d bSucc=%d",
        sessionId, sessionType, static_cast<int>(bSucc));
    std::lock_guard hold(lock_);
    // Status and release happen under one lock, so no new message can slip in between and be
    // cached after its session was emptied.
    saveStatus(sessionKey(sessionId, sessionType), kHistoryComplete);
    beginHandle(sessionId, sessionType);
}

void SyncMsgHandler::SetBizSyncSessionStatus(std::int32_t status) {
    QEL_LOG_INFO(L"SyncMsgHandler::SetBizSyncSessionStatus(EAllSyncStatus status) status = %d", status);
    std::lock_guard hold(lock_);
    allSyncStatus_ = status;
    // Other values are only stored. Any of them except kAwaitingSessionList already lets Handle
    // deliver directly.
    if (status != kSessionListReceived) return;
    for (auto entry = m_cache.begin(); entry != m_cache.end();) {
        const auto found = m_status.find(entry->first);
        // No status means that messages were cached before the list came and that the list did not
        // start a fetch for this session. With "5-1" lacking a status, "6-1" fetching and "7-1"
        // complete, 5 and 7 go out now and 6 waits for Finish.
        if (found == m_status.end()) {
            QEL_LOG_INFO(L"SyncMsgHandler::SetBizSyncSessionStatus(EAllSyncStatus status) itStatus is end");
        } else if (found->second == kHistoryComplete) {
            QEL_LOG_INFO(L"SyncMsgHandler::SetBizSyncSessionStatus(EAllSyncStatus status) key=%ls",
                         entry->first.c_str());
        } else {
            ++entry;
            continue;
        }
        sessionHandle(entry->second);
        entry = m_cache.erase(entry);
    }
}

void SyncMsgHandler::Clear() {
    QEL_LOG_INFO(L"SyncMsgHandler::Clear()");
    std::lock_guard hold(lock_);
    // Back to the starting point: cached messages are dropped undelivered, and new ones are cached
    // until the status changes again.
    allSyncStatus_ = kAwaitingSessionList;
    m_cache.clear();
    m_status.clear();
}

void SyncMsgHandler::beginHandle(std::uint32_t sessionId, std::int32_t sessionType) {
    QEL_LOG_INFO(
        L"SyncMsgHandler::beginHandle(uint32_t sessionId, parlo::types::SessionType sessionType) "
        L"sessionId=%u, sessionType=%d!",
        sessionId, sessionType);
    std::lock_guard hold(lock_);
    const auto found = m_cache.find(sessionKey(sessionId, sessionType));
    if (found == m_cache.end()) return;
    // The copied pointer keeps the cache alive after the erase. The session is out of the map
    // before delivery starts, so deliver_ does not run while the map still holds it.
    const auto cache = found->second;
    m_cache.erase(found);
    sessionHandle(cache);
}

void SyncMsgHandler::sessionHandle(const std::shared_ptr<SessionCache>& pMapMsg) {
    if (!pMapMsg) {
        QEL_LOG_INFO(L"SyncMsgHandler::sessionHandle pMapMsg is null!");
        return;
    }
    std::vector<std::shared_ptr<ChatMessageImpl>> messages;
    // The messages are moved out and the cache is emptied, so a second call with the same cache
    // delivers nothing.
    for (auto& entry : *pMapMsg) messages.push_back(std::move(entry.second));
    pMapMsg->clear();
    if (messages.empty()) return;
    // The cache is keyed by message id, so its order says nothing about time. Messages with equal
    // times keep the order they had in the cache.
    std::stable_sort(messages.begin(), messages.end(),
                     [](const auto& left, const auto& right) { return left->sendTime < right->sendTime; });
    // A message that cannot be read is skipped with its line; the others of the session still
    // go out and the session's time is still saved.
    for (const auto& message : messages) {
        const parlo::types::MessageBiz* biz = bizContent(*message);
        if (!biz) {
            QEL_LOG_ERROR(L"SyncMsgHandler::sessionHandle msgType=%d, bizMessage is null!",
                          static_cast<std::int32_t>(message->message->messageType));
            continue;
        }
        rapidjson::Document document;
        if (!parseObject(*biz, document)) {
            QEL_LOG_INFO(L"SyncMsgHandler::sessionHandle parse failed, content=%zu!", biz->body.size());
            continue;
        }
        QEL_LOG_INFO(L"SyncMsgHandler::sessionHandle content=%zu", biz->body.size());
        // Messages from the cache must also carry the business type number; one with another type
        // is passed over without a log line.
        if (static_cast<std::int32_t>(message->message->messageType) == kBizMessageType) deliver_(message);
    }
    // All messages of a cache share one session key, so the first can stand for the session. The
    // time is written once, after the whole batch.
    const parlo::types::MessageItem& first = *messages.front()->message;
    if (times_.saveToDb) times_.saveToDb(static_cast<std::int32_t>(first.sessionType), first.sessionId);
}

void SyncMsgHandler::saveCache(const std::wstring& key, const std::shared_ptr<ChatMessageImpl>& pMsg) {
    const parlo::types::MessageItem& item = *pMsg->message;
    QEL_LOG_INFO(
        L"SyncMsgHandler::saveCache(LPCTSTR key, std::shared_ptr<ChatMessageImpl> pMsg) key=%ls, "
        L"msgId=%ls, sessionId=%u, sessionType=%d, ",
        key.c_str(), item.msgId.c_str(), item.sessionId, static_cast<std::int32_t>(item.sessionType));
    std::lock_guard hold(lock_);
    auto& cache = m_cache[key];
    // The first message of a session finds the empty pointer that operator[] has just inserted.
    if (!cache) cache = std::make_shared<SessionCache>();
    cache->emplace(item.msgId, pMsg);
}

void SyncMsgHandler::saveStatus(const std::wstring& key, std::int32_t status) {
    QEL_LOG_INFO(L"SyncMsgHandler::saveStatus(LPCTSTR key, ESyncStatus status) key=%ls, status=%d",
                 key.c_str(), status);
    std::lock_guard hold(lock_);
    // Replaces an earlier status, so a session that was complete goes back to fetching when the
    // session list names it again.
    m_status[key] = status;
    for (const auto& [entryKey, entryStatus] : m_status)
        QEL_LOG_INFO(L"SyncMsgHandler::saveStatus(LPCTSTR key, ESyncStatus status) loop key=%ls, status=%d",
                     entryKey.c_str(), entryStatus);
}

SyncMsgHandler& syncMsgHandler() {
    static SyncMsgHandler handler;
    return handler;
}

}  // namespace qel::pub
