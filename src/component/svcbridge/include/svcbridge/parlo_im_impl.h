#pragma once

#include "interface/pub/iim_im.h"

namespace qel::pub {

// The message facade: each operation forwards to the SDK's Message functions. Sends make a new
// SendMessageHandler and file nothing; the recall files only its tag; the other asynchronous
// operations are requests filed under "parlo::service::Message::<operation>".
class ParloImImpl : public IImIm {
public:
    using Item = std::shared_ptr<parlo::types::MessageItem>;

    // The facade lives as long as the library; no holder can free it.
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }

    Item CreateMessage(uint32_t sessionId, uint32_t sessionType,
                       std::shared_ptr<parlo::types::MessageContent> content) override;
    Item CreateCustomMessage(uint32_t sessionId, uint32_t sessionType, uint32_t type,
                             const std::string& buffer) override;
    int64_t GetNowTimeMicroseconds() override;
    void CreateUUID(kx::istr** out) override;
    uint32_t SendMessage(Item message, uint32_t flag, parlo::types::DeviceType device) override;
    uint32_t SendCustomMessage(Item message, const std::wstring& pushText, uint32_t flag,
                               parlo::types::DeviceType device) override;
    uint32_t ResendMessage(const std::wstring& msgId) override;
    uint32_t RecallMessage(const std::wstring& msgId, int64_t tag) override;
    bool InsertMessage(Item message) override;
    uint32_t GetMessageRecord(uint32_t sessionId, uint32_t sessionType, uint64_t timestamp, uint8_t count,
                              bool front, bool includeTimestamp, bool isDesc, bool isLocalLoad) override;
    uint32_t GetMessageImageRecord(uint32_t sessionId, uint32_t sessionType, uint64_t timestamp,
                                   uint8_t count, bool front, bool includeTimestamp, bool isDesc) override;
    uint32_t SearchMessage(uint32_t sessionId, uint32_t sessionType, const std::wstring& keyword,
                           uint64_t beginTime, uint64_t endTime, uint8_t count, bool isDesc) override;
    uint32_t SearchMessageByTotal(uint32_t sessionType, const std::wstring& keyword, uint64_t beginTime,
                                  uint64_t endTime, uint8_t count, bool isDesc) override;
    uint32_t GetRoamingMessage(uint32_t sessionId, uint32_t sessionType, uint64_t timestamp, bool front,
                               uint8_t count, bool isDesc) override;
    uint32_t GetRoamingContext(uint32_t sessionId, uint32_t sessionType, const std::wstring& msgId,
                               uint32_t count, bool isDesc) override;
    uint32_t SearchRoamingMessage(uint32_t sessionId, uint32_t sessionType, const std::wstring& keyword,
                                  uint64_t beginTime, uint64_t endTime, uint8_t count, bool isDesc) override;
    uint32_t GetFileRecord(uint32_t sessionType, uint32_t mateId, uint32_t count, uint64_t beginTime,
                           uint64_t endTime, bool includeTime) override;
    uint32_t GetFileRecordByTotal(uint32_t sessionType, parlo::types::FileListType fileType, uint32_t count,
                                  uint64_t beginTime, uint64_t endTime, bool includeTime) override;
    bool UpdateExtendData(const std::wstring& msgId, const std::string& extendData) override;
    uint32_t UpdateExtendDataAsync(const std::wstring& msgId, const std::string& extendData) override;
    std::string GetExtendDataById(const std::wstring& msgId) override;
    uint32_t GetExtendDataByIdAsync(const std::wstring& msgId) override;
    bool reserved_msg_stub(const wchar_t*) override { return false; }
    uint32_t DeleteMessageBySession(uint32_t sessionId, uint32_t sessionType) override;
    Item GetMessageById(const std::wstring& msgId) override;
    uint64_t GetMessageTimeById(const std::wstring& msgId) override;
    Item GetMessageByTime(uint32_t sessionId, uint32_t sessionType, uint64_t timestamp) override;
    Item GetLastMessage() override;
    Item GetLastMessageBySession(uint32_t sessionId, uint32_t sessionType) override;
    uint32_t GetMessageCount() override;
    uint32_t GetMessageCountBySession(uint32_t sessionId, uint32_t sessionType) override;
};

// The process's one message facade.
ParloImImpl& imFacade();

}  // namespace qel::pub
