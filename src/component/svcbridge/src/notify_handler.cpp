#include "svcbridge/notify_handler.h"

#include <parlo/types/session.h>
#include <rapidjson/document.h>

#include "interface/container_impl.h"
#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/pub/chat_message.h"
#include "interface/pub/recent_session_results.h"
#include "interface/statebank_wrapper.h"
#include "svcbridge/biz_json.h"
#include "svcbridge/biz_notice.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/im_msg_cache.h"
#include "svcbridge/parlo_helper_impl.h"
#include "svcbridge/parlo_im_impl.h"
#include "svcbridge/post_objects.h"
#include "svcbridge/recent_session_option.h"
#include "svcbridge/sync_msg_handler.h"

namespace qel::pub {
namespace {

namespace ev = kx::events;
using parlo::types::MessageType;
using parlo::types::RecentSessionInfo;

// The session's history is asked for in pages of this many messages.
constexpr uint8_t kHistoryPageSize = 100;

bool isChatType(uint32_t sessionType) {
    return sessionType == 1 || sessionType == 2;
}

template <class Object>
intptr_t address(Object* object) {
    return reinterpret_cast<intptr_t>(object);
}

}  // namespace

NotifyHandler::NotifyHandler()
    : NotifyHandler({[](uint32_t id, int32_t kind) { helperFacade().PrefetchInfo(id, kind); },
                     [](uint32_t sessionId, uint32_t sessionType, uint64_t timestamp) {
                         imFacade().GetMessageRecord(sessionId, sessionType, timestamp, kHistoryPageSize,
                                                     true, false, true, false);
                     }},
                    syncMsgHandler()) {}

NotifyHandler::NotifyHandler(SessionListRequests requests, SyncMsgHandler& sync)
    : requests_(std::move(requests)), sync_(sync) {}

void NotifyHandler::OnSessionListUpdate(const std::list<RecentSessionInfo>& sessions,
                                        const std::list<parlo::types::FixStickInfo>& fixSticks) {
    QEL_LOG_INFO(L"NotifyHandler::OnSessionListUpdate size=%d", static_cast<int>(sessions.size()));
    auto* list = new kx::ivec_dll_impl;
    int index = 0;
    for (const RecentSessionInfo& entry : sessions) {
        QEL_LOG_INFO(
            L"OnSessionListUpdate [%d] sessionId=%u, sessionType=%d, unreadCount=%d, syncType=%d, "
            L"timeStamp=%lld, msgId=%ls!",
            ++index, entry.sessionId, static_cast<int>(entry.sessionType),
            static_cast<int>(entry.unreadCount), static_cast<int>(entry.syncType),
            static_cast<long long>(entry.timeStamp), entry.message ? entry.message->msgId.c_str() : L"");
        if (!admitEntry(entry)) continue;
        auto* listed = new RecentListImpl;
        listed->info = std::make_shared<RecentSessionInfo>(entry);
        list->push_back(listed);
    }
    QEL_LOG_INFO(L"NotifyHandler::OnSessionListUpdate WM_GLB_SVCBRIDGE_SESSION_LIST_UPDATE_SUCCESS count=%d",
                 static_cast<int>(list->size()));
    postWithObjects(ev::WM_GLB_SVCBRIDGE_SESSION_LIST_UPDATE_SUCCESS,
                    address(static_cast<kx::ivec_dll*>(list)), 0, list);
    sync_.SetBizSyncSessionStatus(kSessionListReceived);
    postFixSticks(fixSticks);
}

bool NotifyHandler::admitEntry(const RecentSessionInfo& entry) {
    if (entry.syncType == 1) return true;
    const auto& message = entry.message;
    if (!message) {
        QEL_LOG_INFO(L"NotifyHandler::OnSessionListUpdate iter->message is null iter->syncType=%d",
                     static_cast<int>(entry.syncType));
        return false;
    }
    if (!CheckMsgValid(*message)) {
        QEL_LOG_INFO(
            L"NotifyHandler::OnSessionListUpdate CheckMsgValid failed, msgId=%ls, sessionId=%u, "
            L"sessionType=%d, time=%llu",
            message->msgId.c_str(), message->sessionId, static_cast<int>(message->sessionType),
            static_cast<unsigned long long>(message->msgTime));
        return false;
    }
    const auto messageSessionType = static_cast<uint32_t>(message->sessionType);
    if (isChatType(messageSessionType)) {
        if (requests_.prefetch) requests_.prefetch(entry.sessionId, static_cast<int32_t>(messageSessionType));
        return true;
    }
    if (message->messageType != MessageType::MSG_TYPE_BIZ) return true;
    handOnBizEntry(entry);
    return false;
}

void NotifyHandler::handOnBizEntry(const RecentSessionInfo& entry) {
    const auto* biz = dynamic_cast<const parlo::types::MessageBiz*>(entry.message->content.get());
    if (!biz) {
        QEL_LOG_ERROR(L"NotifyHandler::OnSessionListUpdate msgType=%d, bizMessage is null!",
                      static_cast<int>(entry.message->messageType));
        return;
    }
    rapidjson::Document document;
    if (!JsonParseObject(biz->body, document)) {
        QEL_LOG_INFO(L"NotifyHandler::OnSessionListUpdate parse failed, content length=%zu!",
                     biz->body.size());
        return;
    }
    // Owned by the shared pointer alone: its own reference count is not used on this road.
    auto object = std::make_shared<ChatMessageImpl>();
    object->source = kSessionListEntry;
    object->message = entry.message;
    object->time = static_cast<int64_t>(entry.timeStamp);
    object->unreadCount = static_cast<int32_t>(entry.unreadCount);
    if (JsonGetInt(document, "msgType", 1) != 0) {
        doBizNotice(std::move(object));
        return;
    }
    sync_.Handle(std::move(object), kSyncSessionList);
    if (requests_.history) requests_.history(entry.sessionId, entry.sessionType, entry.message->msgTime);
}

void NotifyHandler::postFixSticks(const std::list<parlo::types::FixStickInfo>& fixSticks) {
    auto* result = new FixStickResult;
    result->list = fixSticks;
    kx::statebank_wrapper* globalData = bridgeState().globalData;
    if (glb::irecent_chat_mgr* chats = globalData ? globalData->recent_chat_mgr.get() : nullptr)
        for (const auto& stuck : fixSticks)
            chats->stick_session(static_cast<int32_t>(stuck.sessionId),
                                 static_cast<int32_t>(stuck.sessionType));
    postWithObjects(ev::EVT_FIX_STICK_RESULT, address(static_cast<IFixStickResult*>(result)), 0, result);
}

void NotifyHandler::OnRecentSessionUpdate(uint32_t sessionId, uint32_t sessionType,
                                          parlo::types::RecentSessionOption option) {
    const auto optionValue = static_cast<int32_t>(option);
    QEL_LOG_INFO(L"OnRecentSessionUpdate sessionId: %u, sessionType: %d, sessionOption: %d", sessionId,
                 static_cast<int>(sessionType), optionValue);
    RecentSessionUpdateImpl* update =
        NewRecentSessionUpdate(sessionId, sessionType, optionValue, L"NotifyHandler::OnRecentSessionUpdate");
    if (!update) return;
    postWithObjects(ev::EVT_RECENT_SESSION_UPDATE, address(static_cast<IRecentSessionUpdate*>(update)), 0,
                    update);
    ApplyRecentSessionOption(sessionId, sessionType, optionValue);
}

void NotifyHandler::OnSessionClearAllBadge() {
    ApplyClearAllBadges();
}

// The cache holds each message until the login has completed; it gets a copy of its own.
void NotifyHandler::OnReceivedMessages(const std::list<parlo::types::MessageItem>& messages) {
    for (const auto& message : messages)
        imMsgCache()->Handle(std::make_shared<parlo::types::MessageItem>(message));
}

}  // namespace qel::pub
