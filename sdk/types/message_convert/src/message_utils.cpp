#include "parlo_message_convert/message_utils.h"

#include "parlo_base/account_mgr.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_core/utils.h"

namespace parlo::common {

using types::MessageContent;
using types::MessageType;

namespace {

template <class Piece>
void appendElement(types::MessageRichText& richText, types::RichTextElementType type,
                   std::shared_ptr<Piece> types::RichTextElement::*slot, Piece piece) {
    types::RichTextElement element;
    element.type = type;
    element.*slot = std::make_shared<Piece>(std::move(piece));
    richText.items.push_back(std::move(element));
}

template <class Piece>
std::shared_ptr<Piece> copyPiece(const std::shared_ptr<Piece>& piece) {
    return piece ? std::make_shared<Piece>(*piece) : nullptr;
}

template <class Kind>
bool isKind(const MessageContent& content) {
    return dynamic_cast<const Kind*>(&content) != nullptr;
}

template <class Kind>
std::shared_ptr<MessageContent> copyKind(const MessageContent& content) {
    return std::make_shared<Kind>(dynamic_cast<const Kind&>(content));
}

// A rich text copy owns its element records: the copy constructor would share them.
template <>
std::shared_ptr<MessageContent> copyKind<types::MessageRichText>(const MessageContent& content) {
    const auto& source = dynamic_cast<const types::MessageRichText&>(content);
    auto copy = std::make_shared<types::MessageRichText>();
    copy->extData = source.extData;
    for (const types::RichTextElement& element : source.items) {
        types::RichTextElement& target = copy->items.emplace_back();
        target.type = element.type;
        target.text = copyPiece(element.text);
        target.image = copyPiece(element.image);
        target.at = copyPiece(element.at);
        target.face = copyPiece(element.face);
    }
    return copy;
}

// The body kinds in the order they are tested (they are siblings, so the order changes no
// result).
struct KindRow {
    MessageType type;
    bool (*is)(const MessageContent&);
    std::shared_ptr<MessageContent> (*copy)(const MessageContent&);
};

template <class Kind>
constexpr KindRow row(MessageType type) {
    return {type, isKind<Kind>, copyKind<Kind>};
}

constexpr KindRow kindRows[] = {
    row<types::MessageAudioOffline>(MessageType::MSG_TYPE_AUDIO_OFFLINE),
    row<types::MessageCustom>(MessageType::MSG_TYPE_CUSTOM),
    row<types::MessageForwardMsgs>(MessageType::MSG_TYPE_FORWARD),
    row<types::MessageLink>(MessageType::MSG_TYPE_LINK),
    row<types::MessageLocation>(MessageType::MSG_TYPE_LOCATION),
    row<types::MessageOfflineFile>(MessageType::MSG_TYPE_OFFLINE_FILE),
    row<types::MessageRichText>(MessageType::MSG_TYPE_RICH_TEXT),
    row<types::MessageVideoOffline>(MessageType::MSG_TYPE_VIDEO_OFFLINE),
    row<types::MessageRecall>(MessageType::MSG_TYPE_RECALL),
    row<types::MessageBiz>(MessageType::MSG_TYPE_BIZ),
};

const KindRow* kindOf(const MessageContent& content) {
    for (const KindRow& kind : kindRows)
        if (kind.is(content)) return &kind;
    return nullptr;
}

uint32_t signedInUser() {
    return static_cast<uint32_t>(manager::accountMgr.getUserId());
}

// The party that names the session: the group, else whoever of sender and first receiver is
// not this user.
const proto::UserInfo& sessionParty(const proto::MsgPayload& payload) {
    const proto::UserInfo& firstReceiver = payload.to(0);
    constexpr uint32_t groupSession = 2;
    if (firstReceiver.session_type() == groupSession || payload.from().id() == signedInUser())
        return firstReceiver;
    return payload.from();
}

}  // namespace

bool MessageUtils::AppendText(std::shared_ptr<types::MessageRichText> richText, const std::wstring& text,
                              const std::string& extData) {
    if (!richText) {
        PARLO_LOGE << "richText is nullptr!!!";
        return false;
    }
    if (text.empty()) {
        PARLO_LOGE << "text is empty!!!";
        return false;
    }
    appendElement(*richText, types::RichTextElementType::Text, &types::RichTextElement::text,
                  types::TextMessage{text, extData});
    return true;
}

bool MessageUtils::AppendImage(std::shared_ptr<types::MessageRichText> richText, const std::wstring& url,
                               uint32_t width, uint32_t height, const std::string& extData) {
    if (!richText) {
        PARLO_LOGE << "richText is nullptr!!!";
        return false;
    }
    if (url.empty()) {
        PARLO_LOGE << "URI is empty!!!";
        return false;
    }
    if (width == 0 || height == 0) {
        PARLO_LOGE << " width=" << width << ","
                   << " height=" << height << ",";
        return false;
    }
    appendElement(*richText, types::RichTextElementType::Image, &types::RichTextElement::image,
                  types::ImageMessage{url, width, height, extData});
    return true;
}

bool MessageUtils::AppendFace(std::shared_ptr<types::MessageRichText> richText, int32_t faceId,
                              const std::wstring& remark, const std::string& extData) {
    if (!richText) {
        PARLO_LOGE << "richText is nullptr!!!";
        return false;
    }
    appendElement(*richText, types::RichTextElementType::Face, &types::RichTextElement::face,
                  types::FaceMessage{faceId, remark, extData});
    return true;
}

bool MessageUtils::AppendAt(std::shared_ptr<types::MessageRichText> richText, uint32_t userId,
                            const std::wstring& userNick, const std::string& extData) {
    if (!richText) {
        PARLO_LOGE << "richText is nullptr!!!";
        return false;
    }
    appendElement(*richText, types::RichTextElementType::At, &types::RichTextElement::at,
                  types::AtMessage{userId, userNick, extData});
    return true;
}

std::shared_ptr<types::MessageItem> MessageUtils::CreateMessageWithSend(
    uint32_t sessionId, types::SessionType sessionType, MessageType messageType,
    std::shared_ptr<MessageContent> content) {
    uint32_t senderId = signedInUser();
    if (senderId == 0) senderId = static_cast<uint32_t>(manager::accountMgr.readLastLoginUid());
    if (sessionId == 0) {
        PARLO_LOGE << "sessionId == 0";
        return nullptr;
    }
    if (sessionType == types::SessionType::Unknown) {
        PARLO_LOGE << "sessionType == 0";
        return nullptr;
    }
    if (messageType == MessageType::MSG_TYPE_UNKNOWN) {
        PARLO_LOGE << "messageType == types::MessageType::MSG_TYPE_UNKNOWN";
        return nullptr;
    }
    if (senderId == 0) {
        PARLO_LOGE << "senderId == 0";
        return nullptr;
    }
    constexpr uint32_t userSender = 1;
    auto message = std::make_shared<types::MessageItem>(Utils::toUnicode(Utils::createUniqueId()), sessionId,
                                                        sessionType, senderId, userSender, messageType);
    message->msgTime = static_cast<uint64_t>(Utils::getNowMicroseconds());
    message->content = std::move(content);
    return message;
}

std::shared_ptr<MessageContent> MessageUtils::CopyMessageContent(std::shared_ptr<MessageContent> content) {
    if (!content) {
        PARLO_LOGE << "content == nullptr...";
        return nullptr;
    }
    if (const KindRow* kind = kindOf(*content)) return kind->copy(*content);
    PARLO_LOGE << "CopyMessageContent failed. content is unidentified type!!!";
    return nullptr;
}

MessageType MessageUtils::GetMessageType(std::shared_ptr<MessageContent> content) {
    if (!content) {
        PARLO_LOGE << "content == nullptr";
        return MessageType::MSG_TYPE_UNKNOWN;
    }
    if (const KindRow* kind = kindOf(*content)) return kind->type;
    const MessageContent& object = *content;
    PARLO_LOGE << Utils::demangle(typeid(object).name()) << " is unknown message!!!";
    return MessageType::MSG_TYPE_UNKNOWN;
}

types::RichTextElementType MessageUtils::GetRichTextItemType(const proto::RichTextItemType& type) {
    switch (type) {
        case proto::RICH_ITEM_IMAGE:
            return types::RichTextElementType::Image;
        case proto::RICH_ITEM_FACE:
            return types::RichTextElementType::Face;
        case proto::RICH_ITEM_AT:
            return types::RichTextElementType::At;
        default:
            return types::RichTextElementType::Text;
    }
}

uint32_t MessageUtils::GetSessionId(const proto::MsgPayload& payload) {
    if (payload.to_size() == 0) {
        PARLO_LOGE << "proto::MsgPayload the to_size() == 0 !!!!";
        return 0;
    }
    return sessionParty(payload).id();
}

types::SessionType MessageUtils::GetSessionType(const proto::MsgPayload& payload) {
    if (payload.to_size() == 0) {
        PARLO_LOGE << "proto::MsgPayload the to_size() == 0 !!!!";
        return types::SessionType::Unknown;
    }
    return static_cast<types::SessionType>(sessionParty(payload).session_type());
}

uint32_t MessageUtils::GetSenderId(const proto::MsgPayload& payload) {
    return payload.from().id();
}

uint32_t MessageUtils::GetSenderType(const proto::MsgPayload& payload) {
    return payload.from().session_type();
}

proto::DeviceType MessageUtils::GetSenderDeviceType(const proto::MsgPayload& payload) {
    if (IsSendBySelf(payload) && !payload.has_from())
        return static_cast<proto::DeviceType>(manager::accountMgr.getDeviceType());
    return payload.from().device_type();
}

bool MessageUtils::IsSendBySelf(const proto::MsgPayload& payload) {
    return payload.from().id() == signedInUser();
}

}  // namespace parlo::common
