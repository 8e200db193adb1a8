#include <proto/parse.h>
#include <type_traits>

#include "forward_depth.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_message_convert/message_utils.h"
#include "parlo_message_convert/serialize_message.h"
#include "parlo_message_convert/type_convertor.h"

namespace parlo::common {

using types::MessageContent;
using types::MessageType;

namespace {

constexpr char parseName[] = "parlo::common::MessageUtils::MessageParseFromProtobufBuffer";

// A body that does not parse is cleared and still read: the message keeps its kind with empty
// fields.
template <class Body, class Serializer>
std::shared_ptr<MessageContent> parseKind(const std::string& buffer, const char* bodyName, int forwardDepth) {
    auto body = std::make_shared<Body>();
    if (!proto::ParseMessage(buffer, *body)) {
        PARLO_LOG_AS(log::error, parseName)
            << "MessageUtils::MessageParseFromProtobufBuffer Parse fail. type=" << bodyName
            << "buffer size:" << buffer.size();
        body->Clear();
    }
    if constexpr (std::is_same_v<Serializer, SerializeForwardMsg>)
        return std::make_shared<Serializer>(body, forwardDepth)->serialize();
    else
        return std::make_shared<Serializer>(body)->serialize();
}

template <class Kind>
void writeKind(std::string& buffer, const std::shared_ptr<MessageContent>& content) {
    buffer = TypeConvertor::From(std::static_pointer_cast<Kind>(content))->SerializeAsString();
}

}  // namespace

std::shared_ptr<MessageContent> detail::parseBody(const std::string& buffer, int32_t messageType,
                                                  int forwardDepth) {
    switch (static_cast<MessageType>(messageType)) {
        case MessageType::MSG_TYPE_RICH_TEXT:
            return parseKind<proto::RichTextMessage, SerializeRichTextMsg>(buffer, "proto::RichTextMessage",
                                                                           forwardDepth);
        case MessageType::MSG_TYPE_AUDIO_OFFLINE:
            return parseKind<proto::AudioOfflineMessage, SerializeAudioOfflineMsg>(
                buffer, "proto::AudioOfflineMessage", forwardDepth);
        case MessageType::MSG_TYPE_VIDEO_OFFLINE:
            return parseKind<proto::VideoOfflineMessage, SerializeVideoOfflineMsg>(
                buffer, "proto::VideoOfflineMessage", forwardDepth);
        case MessageType::MSG_TYPE_LOCATION:
            return parseKind<proto::LocationMessage, SerializeLocationMsg>(buffer, "proto::LocationMessage",
                                                                           forwardDepth);
        case MessageType::MSG_TYPE_OFFLINE_FILE:
            return parseKind<proto::OfflineFileMessage, SerializeOfflineFileMsg>(
                buffer, "proto::OfflineFileMessage", forwardDepth);
        case MessageType::MSG_TYPE_LINK:
            return parseKind<proto::LinkMessage, SerializeLinkMsg>(buffer, "proto::LinkMessage",
                                                                   forwardDepth);
        case MessageType::MSG_TYPE_FORWARD:
            return parseKind<proto::ForwardMessages, SerializeForwardMsg>(buffer, "proto::ForwardMessages",
                                                                          forwardDepth);
        case MessageType::MSG_TYPE_RECALL:
            return parseKind<proto::RecallMessage, SerializeRecallMsg>(buffer, "proto::RecallMessage",
                                                                       forwardDepth);
        case MessageType::MSG_TYPE_CUSTOM:
            return parseKind<proto::CustomMessage, SerializeCustomMsg>(buffer, "proto::CustomMessage",
                                                                       forwardDepth);
        case MessageType::MSG_TYPE_BIZ: {
            auto notice = std::make_shared<types::MessageBiz>();
            notice->body = Utils::toUnicode(buffer);
            return notice;
        }
        case MessageType::MSG_TYPE_TO_BIZ:
            PARLO_LOG_AS(log::error, parseName)
                << "MessageParseFromProtobufBuffer messagetype is proto::MSG_TYPE_TO_BIZ! no support.";
            break;
        default:
            PARLO_LOG_AS(log::error, parseName)
                << "MessageParseFromProtobufBuffer messagetype unknown message type! msgtype=" << messageType;
            break;
    }
    PARLO_LOG_AS(log::error, parseName)
        << "MessageUtils::MessageParseFromProtobufBuffer seria is null. type:" << messageType
        << " buffer size:" << buffer.size();
    return std::make_shared<MessageContent>();
}

std::shared_ptr<MessageContent> MessageUtils::MessageParseFromProtobufBuffer(const std::string& buffer,
                                                                             int32_t messageType) {
    return detail::parseBody(buffer, messageType, 0);
}

bool MessageUtils::MessageSerializeToProtobufBuffer(std::string& buffer,
                                                    std::shared_ptr<MessageContent> content) {
    const MessageType type = GetMessageType(content);
    switch (type) {
        case MessageType::MSG_TYPE_RICH_TEXT:
            writeKind<types::MessageRichText>(buffer, content);
            return true;
        case MessageType::MSG_TYPE_AUDIO_OFFLINE:
            writeKind<types::MessageAudioOffline>(buffer, content);
            return true;
        case MessageType::MSG_TYPE_VIDEO_OFFLINE:
            writeKind<types::MessageVideoOffline>(buffer, content);
            return true;
        case MessageType::MSG_TYPE_LOCATION:
            writeKind<types::MessageLocation>(buffer, content);
            return true;
        case MessageType::MSG_TYPE_OFFLINE_FILE:
            writeKind<types::MessageOfflineFile>(buffer, content);
            return true;
        case MessageType::MSG_TYPE_LINK:
            writeKind<types::MessageLink>(buffer, content);
            return true;
        case MessageType::MSG_TYPE_FORWARD:
            writeKind<types::MessageForwardMsgs>(buffer, content);
            return true;
        case MessageType::MSG_TYPE_RECALL:
            writeKind<types::MessageRecall>(buffer, content);
            return true;
        case MessageType::MSG_TYPE_CUSTOM:
            writeKind<types::MessageCustom>(buffer, content);
            return true;
        case MessageType::MSG_TYPE_BIZ:
            buffer = Utils::toUTF8(std::static_pointer_cast<types::MessageBiz>(content)->body);
            return true;
        default:
            PARLO_LOGE << "MessageSerializeToProtobufBuffer type is no support. type="
                       << static_cast<int32_t>(type);
            return false;
    }
}

}  // namespace parlo::common
