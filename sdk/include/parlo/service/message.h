#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "parlo/export.h"
#include "parlo/handler/send_message_handler.h"
#include "parlo/service/callback.h"
#include "parlo/service/result/message_results.h"
#include "parlo/types/history.h"
#include "parlo/types/message.h"
#include "parlo/types/presence.h"

namespace parlo::service {

// Chat messages: composing, sending, recalling, stored-message changes and local reads, history,
// roaming, search and offline-file records. Every function may be called from any thread; an
// asynchronous one returns its request id (0 when refused) and answers once on an SDK thread.
class PARLO_API Message {
public:
    Message() = default;
    Message(const Message&) = default;
    Message(Message&&) = default;
    Message& operator=(const Message&);
    Message& operator=(Message&&);

    // Sending: the outcome reaches `handler`, never a callback. An equal send while one runs
    // returns the running one's id; its own handler is then released without a call.
    static std::uint32_t SendMessageW(std::shared_ptr<types::MessageItem> message,
                                      std::shared_ptr<handler::ISendMessageHandler> handler,
                                      std::uint32_t flag, types::DeviceType device);
    static std::uint32_t SendCustomMessage(std::shared_ptr<types::MessageItem> message,
                                           std::shared_ptr<handler::ISendMessageHandler> handler,
                                           const std::wstring& pushText, std::uint32_t flag,
                                           types::DeviceType device);
    static std::uint32_t ResendMessage(const std::wstring& msgId,
                                       std::shared_ptr<handler::ISendMessageHandler> handler,
                                       std::uint32_t flag, types::DeviceType device);
    static std::uint32_t ResendCustomMessage(const std::wstring& msgId,
                                             std::shared_ptr<handler::ISendMessageHandler> handler,
                                             const std::wstring& pushText, std::uint32_t flag,
                                             types::DeviceType device);
    static std::uint32_t RecallMessage(const std::wstring& msgId,
                                       result::ResultCallback<result::RecallMessageResult> callback);

    // Composing, on the caller's thread: an empty pointer or false when refused.
    static std::shared_ptr<types::MessageItem> CreateMessage(std::uint32_t sessionId,
                                                             types::SessionType sessionType,
                                                             std::shared_ptr<types::MessageContent> content);
    static std::shared_ptr<types::MessageItem> CreateTextMessage(std::uint32_t sessionId,
                                                                 types::SessionType sessionType,
                                                                 const std::wstring& text);
    static std::shared_ptr<types::MessageItem> CreateImageMessage(std::uint32_t sessionId,
                                                                  types::SessionType sessionType,
                                                                  const std::wstring& imageUri,
                                                                  std::uint32_t imageWidth,
                                                                  std::uint32_t imageHeight);
    static std::shared_ptr<types::MessageItem> CreateCustomMessage(std::uint32_t sessionId,
                                                                   types::SessionType sessionType,
                                                                   std::uint32_t type,
                                                                   const std::string& buffer);
    static bool AppendTextMessage(std::shared_ptr<types::MessageRichText> richText, const std::wstring& text);
    static bool AppendImageMessage(std::shared_ptr<types::MessageRichText> richText,
                                   const std::wstring& imageUri, std::uint32_t width, std::uint32_t height);
    static bool AppendFaceMessage(std::shared_ptr<types::MessageRichText> richText, std::int32_t faceId,
                                  const std::wstring& text);
    static bool AppendAtMessage(std::shared_ptr<types::MessageRichText> richText, std::uint32_t userId,
                                const std::wstring& name);

    // Stored message changes.
    static bool InsertMessage(std::shared_ptr<types::MessageItem> message);
    static bool UpdateExtendData(const std::wstring& msgId, const std::string& extendData);
    static std::string GetExtendDataById(const std::wstring& msgId);
    static std::uint32_t DeleteMessageBySession(std::uint32_t sessionId, types::SessionType sessionType);
    static std::uint32_t UpdateExtendDataAsync(
        const std::wstring& msgId, const std::string& extendData,
        result::ResultCallback<result::UpdateExtendDataResult> callback);
    static std::uint32_t GetExtendDataByIdAsync(const std::wstring& msgId,
                                                result::ResultCallback<result::GetExtendDataResult> callback);
    static std::uint32_t DeleteMessageById(const std::wstring& msgId,
                                           result::ResultCallback<result::DeleteMessageResult> callback);
    static std::uint32_t DeleteMessageByIds(std::uint32_t sessionId, types::SessionType sessionType,
                                            const std::list<std::wstring>& msgIds,
                                            result::ResultCallback<result::DeleteMessageResult> callback);

    // History, roaming and search.
    static std::uint32_t GetMessageRecord(std::uint32_t sessionId, types::SessionType sessionType,
                                          std::uint64_t timestamp, std::uint8_t count, bool front,
                                          bool includeTimestamp, bool isDesc, bool isLocalLoad,
                                          result::ResultCallback<result::MessageRecordResult> callback);
    static std::uint32_t GetMessageImageRecord(std::uint32_t sessionId, types::SessionType sessionType,
                                               std::uint64_t timestamp, std::uint8_t count, bool front,
                                               bool includeTimestamp, bool isDesc,
                                               result::ResultCallback<result::ImageRecordResult> callback);
    static std::uint32_t GetRoamingMessage(std::uint32_t sessionId, types::SessionType sessionType,
                                           std::uint64_t timestamp, bool front, std::uint8_t count,
                                           bool isDesc,
                                           result::ResultCallback<result::MessageRecordResult> callback);
    static std::uint32_t GetRoamingContext(std::uint32_t sessionId, types::SessionType sessionType,
                                           const std::wstring& msgId, std::uint32_t count, bool isDesc,
                                           result::ResultCallback<result::RoamingContextResult> callback);
    static std::uint32_t SearchMessage(std::uint32_t sessionId, types::SessionType sessionType,
                                       const std::wstring& keyword, std::uint64_t beginTime,
                                       std::uint64_t endTime, std::uint8_t count, bool isDesc,
                                       result::ResultCallback<result::MessageRecordResult> callback);
    static std::uint32_t SearchMessageByTotal(
        types::SessionType sessionType, const std::wstring& keyword, std::uint64_t beginTime,
        std::uint64_t endTime, std::uint8_t count, bool isDesc,
        result::ResultCallback<result::SearchMessageByTotalResult> callback);
    static std::uint32_t SearchRoamingMessage(std::uint32_t sessionId, types::SessionType sessionType,
                                              const std::wstring& keyword, std::uint64_t beginTime,
                                              std::uint64_t endTime, std::uint8_t count, bool isDesc,
                                              result::ResultCallback<result::MessageRecordResult> callback);
    static std::uint32_t QueryMessageByIds(const std::list<std::wstring>& msgIds,
                                           result::ResultCallback<result::QueryMessagesResult> callback);

    // Offline-file records.
    static std::uint32_t GetFileRecord(std::uint32_t sessionType, std::uint32_t mateId, std::uint32_t count,
                                       std::uint64_t beginTime, std::uint64_t endTime, bool includeTime,
                                       result::ResultCallback<result::OfflineFileRecordResult> callback);
    static std::uint32_t GetFileRecordByTotal(
        std::uint32_t sessionType, types::FileListType fileType, std::uint32_t count, std::uint64_t beginTime,
        std::uint64_t endTime, bool includeTime,
        result::ResultCallback<result::OfflineFileRecordResult> callback);

    // Local reads, on the caller's thread: an empty pointer or 0 when refused or absent.
    static std::shared_ptr<types::MessageItem> GetMessageById(const std::wstring& msgId);
    static std::uint64_t GetMessageTimeById(const std::wstring& msgId);
    static std::shared_ptr<types::MessageItem> GetMessageByTime(std::uint32_t sessionId,
                                                                types::SessionType sessionType,
                                                                std::uint64_t timestamp);
    static std::shared_ptr<types::MessageItem> GetLastMessage();
    static std::shared_ptr<types::MessageItem> GetLastMessageBySession(std::uint32_t sessionId,
                                                                       types::SessionType sessionType);
    static std::uint32_t GetMessageCount();
    static std::uint32_t GetMessageCountBySession(std::uint32_t sessionId, types::SessionType sessionType);
};

}  // namespace parlo::service
