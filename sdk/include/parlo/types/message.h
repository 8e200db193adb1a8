#pragma once

// One chat message and its body, as the SDK, the bridge and the chat plug-in share it. The
// bridge and the plug-in compile this very declaration, so field order and types are binding.
// Wide strings hold text; std::string fields hold raw bytes and are never converted.

#include <cstdint>
#include <list>
#include <memory>
#include <parlo/export.h>
#include <string>

namespace parlo::types {

// Body kinds; the same numbers travel on the wire and sit in the message table.
enum class MessageType : int32_t {
    MSG_TYPE_UNKNOWN = 0,
    MSG_TYPE_RICH_TEXT = 1,
    MSG_TYPE_AUDIO_OFFLINE = 2,
    MSG_TYPE_VIDEO_OFFLINE = 3,
    MSG_TYPE_LOCATION = 4,
    MSG_TYPE_OFFLINE_FILE = 5,
    MSG_TYPE_LINK = 6,
    MSG_TYPE_FORWARD = 7,
    MSG_TYPE_RECALL = 201,
    MSG_TYPE_CUSTOM = 1000,
    MSG_TYPE_BIZ = 2000,
    MSG_TYPE_TO_BIZ = 2001,
};

// Kind of a conversation, and of a message's sender.
enum class SessionType : int32_t {
    Unknown = 0,
    User = 1,
    Group = 2,
};

// The base of every body. Its kind is told by its dynamic type, so the destructor is the key
// function kept in the types library, and the class is exported: a body built in one module
// must dynamic_cast to its kind in another.
struct PARLO_API MessageContent {
    MessageContent() = default;
    MessageContent(const MessageContent&) = default;
    MessageContent& operator=(const MessageContent&) = default;
    MessageContent(MessageContent&&) = default;
    MessageContent& operator=(MessageContent&&) = default;
    virtual ~MessageContent();

    std::string extData;
};

// One message. A copy shares `content` with its source; a move takes msgId, content and
// extendData and leaves the numbers and flags of the source as they were.
struct PARLO_API MessageItem {
    MessageItem(std::wstring msgId, uint32_t sessionId, SessionType sessionType, uint32_t senderId,
                uint32_t senderType, MessageType messageType);
    MessageItem(const MessageItem& other);
    MessageItem(MessageItem&& other) noexcept;
    MessageItem& operator=(const MessageItem& other);
    MessageItem& operator=(MessageItem&& other) noexcept;
    ~MessageItem();

    std::wstring msgId;
    uint32_t sessionId = 0;
    SessionType sessionType = SessionType::Unknown;
    uint32_t senderId = 0;
    uint32_t senderType = 0;  // a SessionType value
    MessageType messageType = MessageType::MSG_TYPE_UNKNOWN;
    std::shared_ptr<MessageContent> content;
    uint64_t msgTime = 0;  // microseconds since 1970-01-01 UTC, server-corrected
    bool isOffline = false;
    bool isSync = false;
    uint32_t sendCode = 0;
    std::string extendData;
};

// The four pieces a rich text is made of; plain data, shared between copies of an element.
struct TextMessage {
    std::wstring text;
    std::string extData;
};

struct ImageMessage {
    std::wstring url;
    uint32_t width = 0;
    uint32_t height = 0;
    std::string extData;
};

struct FaceMessage {
    int32_t faceId = 0;
    std::wstring remark;
    std::string extData;
};

struct AtMessage {
    uint32_t userId = 0;
    std::wstring userNick;
    std::string extData;
};

// On the wire an element's item type is this value plus one.
enum class RichTextElementType : int32_t {
    Text = 0,
    Image = 1,
    Face = 2,
    At = 3,
};

// One displayed piece of a rich text: `type` names the one pointer that is set. Copies share the
// item objects; a move leaves the source's pointers null.
struct RichTextElement {
    RichTextElement() = default;
    explicit RichTextElement(const std::wstring& plainText)
        : text(std::make_shared<TextMessage>(TextMessage{plainText, {}})) {}
    RichTextElement(const std::wstring& url, uint32_t width, uint32_t height)
        : type(RichTextElementType::Image),
          image(std::make_shared<ImageMessage>(ImageMessage{url, width, height, {}})) {}

    RichTextElementType type = RichTextElementType::Text;
    std::shared_ptr<TextMessage> text;
    std::shared_ptr<ImageMessage> image;
    std::shared_ptr<AtMessage> at;
    std::shared_ptr<FaceMessage> face;
};

// The ten kinds of body. Each copies or moves its base part and then its own fields.

struct PARLO_API MessageRichText : MessageContent {
    MessageRichText() = default;
    MessageRichText(const MessageRichText&) = default;
    MessageRichText& operator=(const MessageRichText&) = default;
    MessageRichText(MessageRichText&&) = default;
    MessageRichText& operator=(MessageRichText&&) = default;
    ~MessageRichText() override;

    std::list<RichTextElement> items;
};

struct PARLO_API MessageAudioOffline : MessageContent {
    MessageAudioOffline() = default;
    MessageAudioOffline(const MessageAudioOffline&) = default;
    MessageAudioOffline& operator=(const MessageAudioOffline&) = default;
    MessageAudioOffline(MessageAudioOffline&&) = default;
    MessageAudioOffline& operator=(MessageAudioOffline&&) = default;
    ~MessageAudioOffline() override;

    std::wstring audioUrl;
    uint32_t duration = 0;
    uint32_t audioParam = 0;
};

struct PARLO_API MessageVideoOffline : MessageContent {
    MessageVideoOffline() = default;
    MessageVideoOffline(const MessageVideoOffline&) = default;
    MessageVideoOffline& operator=(const MessageVideoOffline&) = default;
    MessageVideoOffline(MessageVideoOffline&&) = default;
    MessageVideoOffline& operator=(MessageVideoOffline&&) = default;
    ~MessageVideoOffline() override;

    std::wstring videoUrl;
    std::wstring imageUrl;
    uint32_t duration = 0;
    uint32_t videoParam = 0;
};

struct PARLO_API MessageLocation : MessageContent {
    MessageLocation() = default;
    MessageLocation(const MessageLocation&) = default;
    MessageLocation& operator=(const MessageLocation&) = default;
    MessageLocation(MessageLocation&&) = default;
    MessageLocation& operator=(MessageLocation&&) = default;
    ~MessageLocation() override;

    std::wstring address;
    std::wstring title;
    float longitude = 0;
    float latitude = 0;
};

struct PARLO_API MessageOfflineFile : MessageContent {
    MessageOfflineFile() = default;
    MessageOfflineFile(const MessageOfflineFile&) = default;
    MessageOfflineFile& operator=(const MessageOfflineFile&) = default;
    MessageOfflineFile(MessageOfflineFile&&) = default;
    MessageOfflineFile& operator=(MessageOfflineFile&&) = default;
    ~MessageOfflineFile() override;

    std::wstring fileId;
    std::wstring fileUrl;
    std::wstring fileName;
    uint64_t fileSize = 0;
    std::wstring fileMd5;
    int32_t offlineOp = 0;
};

struct PARLO_API MessageLink : MessageContent {
    MessageLink() = default;
    MessageLink(const MessageLink&) = default;
    MessageLink& operator=(const MessageLink&) = default;
    MessageLink(MessageLink&&) = default;
    MessageLink& operator=(MessageLink&&) = default;
    ~MessageLink() override;

    uint32_t linkType = 1;
    std::wstring title;
    std::wstring text;
    std::wstring imageUrl;
    std::wstring linkUrl;
    std::wstring from;
};

// Several messages forwarded as one; the forwarded items live and die with the body.
struct PARLO_API MessageForwardMsgs : MessageContent {
    MessageForwardMsgs() = default;
    MessageForwardMsgs(const MessageForwardMsgs&) = default;
    MessageForwardMsgs& operator=(const MessageForwardMsgs&) = default;
    MessageForwardMsgs(MessageForwardMsgs&&) = default;
    MessageForwardMsgs& operator=(MessageForwardMsgs&&) = default;
    ~MessageForwardMsgs() override;

    uint32_t forwardInfo1 = 0;
    uint32_t forwardInfo2 = 0;
    uint32_t forwardInfo3 = 0;
    std::list<MessageItem> messages;
};

// The notice that a message was recalled; the notice carries the recalled message's id.
struct PARLO_API MessageRecall : MessageContent {
    MessageRecall() = default;
    MessageRecall(const MessageRecall&) = default;
    MessageRecall& operator=(const MessageRecall&) = default;
    MessageRecall(MessageRecall&&) = default;
    MessageRecall& operator=(MessageRecall&&) = default;
    ~MessageRecall() override;

    uint64_t msgTime = 0;  // time of the recalled message
};

struct PARLO_API MessageCustom : MessageContent {
    MessageCustom() = default;
    MessageCustom(const MessageCustom&) = default;
    MessageCustom& operator=(const MessageCustom&) = default;
    MessageCustom(MessageCustom&&) = default;
    MessageCustom& operator=(MessageCustom&&) = default;
    ~MessageCustom() override;

    uint32_t customType = 0;
    std::string data;
};

// A business notice: its text is a JSON document that the business-message manager reads.
struct PARLO_API MessageBiz : MessageContent {
    MessageBiz() = default;
    MessageBiz(const MessageBiz&) = default;
    MessageBiz& operator=(const MessageBiz&) = default;
    MessageBiz(MessageBiz&&) = default;
    MessageBiz& operator=(MessageBiz&&) = default;
    ~MessageBiz() override;

    std::wstring body;
};

}  // namespace parlo::types
