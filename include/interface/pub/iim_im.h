#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "interface/interface_base.h"
#include "interface/istr.h"
#include "interface/module_ids.h"
#include "parlo/types/history.h"
#include "parlo/types/message.h"
#include "parlo/types/presence.h"

namespace qel::pub {

// The SDK bridge's message facade ("idll.svcbridge.dll"): creating, sending, re-sending and
// recalling chat messages and reading the SDK's message store. Asynchronous operations return
// the request's id (0 when refused) and answer by host event; the others return the SDK's answer.
// Declaration order is slot order.
class IImIm : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::IImIm;

    virtual std::shared_ptr<parlo::types::MessageItem> CreateMessage(
        uint32_t sessionId, uint32_t sessionType, std::shared_ptr<parlo::types::MessageContent> content) = 0;
    virtual std::shared_ptr<parlo::types::MessageItem> CreateCustomMessage(uint32_t sessionId,
                                                                           uint32_t sessionType,
                                                                           uint32_t type,
                                                                           const std::string& buffer) = 0;
    virtual int64_t GetNowTimeMicroseconds() = 0;
    // Leaves a new string (one reference, the caller's) in *out.
    virtual void CreateUUID(kx::istr** out) = 0;
    // Sends: answered by EVT_SEND_MESSAGE_SUCCESS / EVT_SEND_MESSAGE_FAILED with the same id.
    virtual uint32_t SendMessage(std::shared_ptr<parlo::types::MessageItem> message, uint32_t flag,
                                 parlo::types::DeviceType device) = 0;
    virtual uint32_t SendCustomMessage(std::shared_ptr<parlo::types::MessageItem> message,
                                       const std::wstring& pushText, uint32_t flag,
                                       parlo::types::DeviceType device) = 0;
    virtual uint32_t ResendMessage(const std::wstring& msgId) = 0;
    // `tag` comes back in the recall result.
    virtual uint32_t RecallMessage(const std::wstring& msgId, int64_t tag) = 0;
    virtual bool InsertMessage(std::shared_ptr<parlo::types::MessageItem> message) = 0;
    virtual uint32_t GetMessageRecord(uint32_t sessionId, uint32_t sessionType, uint64_t timestamp,
                                      uint8_t count, bool front, bool includeTimestamp, bool isDesc,
                                      bool isLocalLoad) = 0;
    virtual uint32_t GetMessageImageRecord(uint32_t sessionId, uint32_t sessionType, uint64_t timestamp,
                                           uint8_t count, bool front, bool includeTimestamp, bool isDesc) = 0;
    virtual uint32_t SearchMessage(uint32_t sessionId, uint32_t sessionType, const std::wstring& keyword,
                                   uint64_t beginTime, uint64_t endTime, uint8_t count, bool isDesc) = 0;
    virtual uint32_t SearchMessageByTotal(uint32_t sessionType, const std::wstring& keyword,
                                          uint64_t beginTime, uint64_t endTime, uint8_t count,
                                          bool isDesc) = 0;
    virtual uint32_t GetRoamingMessage(uint32_t sessionId, uint32_t sessionType, uint64_t timestamp,
                                       bool front, uint8_t count, bool isDesc) = 0;
    virtual uint32_t GetRoamingContext(uint32_t sessionId, uint32_t sessionType, const std::wstring& msgId,
                                       uint32_t count, bool isDesc) = 0;
    virtual uint32_t SearchRoamingMessage(uint32_t sessionId, uint32_t sessionType,
                                          const std::wstring& keyword, uint64_t beginTime, uint64_t endTime,
                                          uint8_t count, bool isDesc) = 0;
    virtual uint32_t GetFileRecord(uint32_t sessionType, uint32_t mateId, uint32_t count, uint64_t beginTime,
                                   uint64_t endTime, bool includeTime) = 0;
    virtual uint32_t GetFileRecordByTotal(uint32_t sessionType, parlo::types::FileListType fileType,
                                          uint32_t count, uint64_t beginTime, uint64_t endTime,
                                          bool includeTime) = 0;
    virtual bool UpdateExtendData(const std::wstring& msgId, const std::string& extendData) = 0;
    virtual uint32_t UpdateExtendDataAsync(const std::wstring& msgId, const std::string& extendData) = 0;
    virtual std::string GetExtendDataById(const std::wstring& msgId) = 0;
    virtual uint32_t GetExtendDataByIdAsync(const std::wstring& msgId) = 0;
    // Does nothing and answers false; the notice centre calls it with the id of a notice it drops.
    virtual bool reserved_msg_stub(const wchar_t* msgId) = 0;
    virtual uint32_t DeleteMessageBySession(uint32_t sessionId, uint32_t sessionType) = 0;
    virtual std::shared_ptr<parlo::types::MessageItem> GetMessageById(const std::wstring& msgId) = 0;
    virtual uint64_t GetMessageTimeById(const std::wstring& msgId) = 0;
    virtual std::shared_ptr<parlo::types::MessageItem> GetMessageByTime(uint32_t sessionId,
                                                                        uint32_t sessionType,
                                                                        uint64_t timestamp) = 0;
    virtual std::shared_ptr<parlo::types::MessageItem> GetLastMessage() = 0;
    virtual std::shared_ptr<parlo::types::MessageItem> GetLastMessageBySession(uint32_t sessionId,
                                                                               uint32_t sessionType) = 0;
    virtual uint32_t GetMessageCount() = 0;
    virtual uint32_t GetMessageCountBySession(uint32_t sessionId, uint32_t sessionType) = 0;
};

}  // namespace qel::pub
