#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <parlo/types/message.h>
#include <proto/BaseDefine.pb.h>
#include <proto/MsgPayload.pb.h>
#include <proto/RichTextMessage.pb.h>
#include <string>
#include <unordered_map>

namespace parlo::common {

// The SDK's toolbox for chat messages: building rich text and outgoing messages, copying bodies,
// turning a body into the bytes of the wire and the message database and back, reading a stored
// rich-text body without building it, and deriving the session of a received envelope.
// Stateless; refusals log one error line and return false, 0 or an empty pointer.
class MessageUtils {
public:
    MessageUtils() = delete;

    // Append one element at the end of the rich text; false (and nothing appended) for an empty
    // rich text, an empty text or URL, or an image without width or height.
    static bool AppendText(std::shared_ptr<types::MessageRichText> richText, const std::wstring& text,
                           const std::string& extData);
    static bool AppendImage(std::shared_ptr<types::MessageRichText> richText, const std::wstring& url,
                            uint32_t width, uint32_t height, const std::string& extData);
    static bool AppendFace(std::shared_ptr<types::MessageRichText> richText, int32_t faceId,
                           const std::wstring& remark, const std::string& extData);
    static bool AppendAt(std::shared_ptr<types::MessageRichText> richText, uint32_t userId,
                         const std::wstring& userNick, const std::string& extData);

    // A new outgoing message from the signed-in user (or the last one who signed in) with a new
    // id and the current time; `content` is shared, not copied. Empty when refused.
    static std::shared_ptr<types::MessageItem> CreateMessageWithSend(
        uint32_t sessionId, types::SessionType sessionType, types::MessageType messageType,
        std::shared_ptr<types::MessageContent> content);

    // An independent body of the same kind (rich text down to its element records); empty for an
    // empty pointer or a body of no known kind.
    static std::shared_ptr<types::MessageContent> CopyMessageContent(
        std::shared_ptr<types::MessageContent> content);
    static types::MessageType GetMessageType(std::shared_ptr<types::MessageContent> content);
    static types::RichTextElementType GetRichTextItemType(const proto::RichTextItemType& type);

    // The session of a received envelope: the group, else the peer of this user; 0 without
    // receivers.
    static uint32_t GetSessionId(const proto::MsgPayload& payload);
    static types::SessionType GetSessionType(const proto::MsgPayload& payload);
    static uint32_t GetSenderId(const proto::MsgPayload& payload);
    static uint32_t GetSenderType(const proto::MsgPayload& payload);
    static proto::DeviceType GetSenderDeviceType(const proto::MsgPayload& payload);
    static bool IsSendBySelf(const proto::MsgPayload& payload);

    // Body bytes to a body of the type's kind: never empty; a body that does not parse gives
    // its kind with default fields, an unsupported type a plain MessageContent.
    static std::shared_ptr<types::MessageContent> MessageParseFromProtobufBuffer(const std::string& buffer,
                                                                                 int32_t messageType);
    // A body to its bytes, replacing `buffer`; false (buffer untouched) for an empty body or one
    // of no known kind.
    static bool MessageSerializeToProtobufBuffer(std::string& buffer,
                                                 std::shared_ptr<types::MessageContent> content);

    // Readings of a serialised rich-text body: mentioned users in order, image URLs (UTF-8) by
    // element position, and the concatenated text (UTF-8).
    static std::list<uint32_t> ParseAtFromList(const std::list<types::RichTextElement>& items);
    static std::list<uint32_t> ParseAtFromPB(const std::string& buffer);
    static std::unordered_map<uint32_t, std::string> ParseImage(const std::string& buffer);
    static std::string ParseToText(const std::string& buffer);
    // Both of the last two from one parse of the body.
    struct RichTextReading {
        std::string text;
        std::unordered_map<uint32_t, std::string> images;
    };
    static RichTextReading ReadRichText(const std::string& buffer);
};

}  // namespace parlo::common
