#include <parlo/types/message.h>
#include <utility>

namespace parlo::types {

MessageItem::MessageItem(std::wstring msgId, uint32_t sessionId, SessionType sessionType, uint32_t senderId,
                         uint32_t senderType, MessageType messageType)
    : msgId(std::move(msgId)),
      sessionId(sessionId),
      sessionType(sessionType),
      senderId(senderId),
      senderType(senderType),
      messageType(messageType) {}

MessageItem::MessageItem(const MessageItem& other) = default;
MessageItem& MessageItem::operator=(const MessageItem& other) = default;
MessageItem::~MessageItem() = default;

MessageItem::MessageItem(MessageItem&& other) noexcept {
    *this = std::move(other);
}

// A moved-from record keeps its numbers and flags but must not keep the id, body or extension
// bytes: std::exchange makes that certain whatever the library's moved-from state.
MessageItem& MessageItem::operator=(MessageItem&& other) noexcept {
    if (this != &other) {
        msgId = std::exchange(other.msgId, {});
        sessionId = other.sessionId;
        sessionType = other.sessionType;
        senderId = other.senderId;
        senderType = other.senderType;
        messageType = other.messageType;
        content = std::exchange(other.content, nullptr);
        msgTime = other.msgTime;
        isOffline = other.isOffline;
        isSync = other.isSync;
        sendCode = other.sendCode;
        extendData = std::exchange(other.extendData, {});
    }
    return *this;
}

}  // namespace parlo::types
