// The message facade's history reads: conversation and image pages, the service's roaming
// history and context, the local and the service's search, and stored messages by id.

#include <cstdint>

#include "parlo/service/message.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_services/im/get_message_record_service.h"
#include "parlo_services/im/local_history_services.h"
#include "parlo_services/im/search_msg_services.h"
#include "parlo_services/im/server_history_services.h"
#include "parlo_services/service_center_mgr.h"

namespace parlo::service {

namespace {

using common::Utils;
using manager::serviceCenterMgr;

// The local search takes the conversation kind as a plain number.
std::uint32_t kindNumber(types::SessionType sessionType) {
    return static_cast<std::uint32_t>(sessionType);
}

// The local search over every conversation is the one without a conversation.
constexpr std::uint32_t kAllConversations = 0;

}  // namespace

// The page runs under a number taken here, first in its key too, so equal calls never join.
std::uint32_t Message::GetMessageRecord(std::uint32_t sessionId, types::SessionType sessionType,
                                        std::uint64_t timestamp, std::uint8_t count, bool front,
                                        bool includeTimestamp, bool isDesc, bool isLocalLoad,
                                        result::ResultCallback<result::MessageRecordResult> callback) {
    const std::uint32_t reqid = Utils::nextRequestId();
    return serviceCenterMgr.doService<im::GetMessageRecordService>(callback, reqid, sessionId, sessionType,
                                                                   timestamp, count, front, includeTimestamp,
                                                                   isDesc, isLocalLoad);
}

std::uint32_t Message::GetMessageImageRecord(std::uint32_t sessionId, types::SessionType sessionType,
                                             std::uint64_t timestamp, std::uint8_t count, bool front,
                                             bool includeTimestamp, bool isDesc,
                                             result::ResultCallback<result::ImageRecordResult> callback) {
    PARLO_LOGI << " sessionId=" << sessionId << ","
               << " sessionType=" << kindNumber(sessionType) << ","
               << " timestamp=" << timestamp << ","
               << " count=" << static_cast<unsigned>(count) << ","
               << " front=" << front << ","
               << " includeTimestamp=" << includeTimestamp << ","
               << " isDesc=" << isDesc << ",";
    if (sessionId == 0 || sessionType == types::SessionType::Unknown || count == 0) {
        PARLO_LOGE << "sessionId == 0 || sessionType == 0 || count == 0";
        return 0;
    }
    return serviceCenterMgr.doService<im::GetMessageImageRecordService>(
        callback, sessionId, sessionType, timestamp, count, front, includeTimestamp, isDesc);
}

std::uint32_t Message::GetRoamingMessage(std::uint32_t sessionId, types::SessionType sessionType,
                                         std::uint64_t timestamp, bool front, std::uint8_t count, bool isDesc,
                                         result::ResultCallback<result::MessageRecordResult> callback) {
    return serviceCenterMgr.doService<im::GetRoamingMsgService>(callback, sessionId, sessionType, timestamp,
                                                                front, count, isDesc);
}

std::uint32_t Message::GetRoamingContext(std::uint32_t sessionId, types::SessionType sessionType,
                                         const std::wstring& msgId, std::uint32_t count, bool isDesc,
                                         result::ResultCallback<result::RoamingContextResult> callback) {
    return serviceCenterMgr.doService<im::GetRoamingContextService>(callback, sessionId, sessionType,
                                                                    Utils::toUTF8(msgId), count, isDesc);
}

// Conversation 0 would run the search over every conversation, whose record this callback does
// not take: refused.
std::uint32_t Message::SearchMessage(std::uint32_t sessionId, types::SessionType sessionType,
                                     const std::wstring& keyword, std::uint64_t beginTime,
                                     std::uint64_t endTime, std::uint8_t count, bool isDesc,
                                     result::ResultCallback<result::MessageRecordResult> callback) {
    if (sessionId == kAllConversations) {
        PARLO_LOGE << "sessionId == 0";
        return 0;
    }
    return serviceCenterMgr.doService<im::SearchMsgService>(callback, sessionId, kindNumber(sessionType),
                                                            Utils::toUTF8(keyword), beginTime, endTime, count,
                                                            isDesc);
}

std::uint32_t Message::SearchMessageByTotal(
    types::SessionType sessionType, const std::wstring& keyword, std::uint64_t beginTime,
    std::uint64_t endTime, std::uint8_t count, bool isDesc,
    result::ResultCallback<result::SearchMessageByTotalResult> callback) {
    return serviceCenterMgr.doService<im::SearchMsgService>(callback, kAllConversations,
                                                            kindNumber(sessionType), Utils::toUTF8(keyword),
                                                            beginTime, endTime, count, isDesc);
}

std::uint32_t Message::SearchRoamingMessage(std::uint32_t sessionId, types::SessionType sessionType,
                                            const std::wstring& keyword, std::uint64_t beginTime,
                                            std::uint64_t endTime, std::uint8_t count, bool isDesc,
                                            result::ResultCallback<result::MessageRecordResult> callback) {
    return serviceCenterMgr.doService<im::SearchRoamingMsgService>(
        callback, sessionId, kindNumber(sessionType), Utils::toUTF8(keyword), beginTime, endTime, count,
        isDesc);
}

// The ids key as a sorted list: their order does not count, repeats do.
std::uint32_t Message::QueryMessageByIds(const std::list<std::wstring>& msgIds,
                                         result::ResultCallback<result::QueryMessagesResult> callback) {
    PARLO_LOGI << " msgIds.size()=" << msgIds.size() << ",";
    return serviceCenterMgr.doService<im::QueryMessageByIds>(callback, msgIds);
}

}  // namespace parlo::service
