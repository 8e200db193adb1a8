// The message facade: composing, sending, stored message changes and local reads.

#include "parlo/service/message.h"

#include <set>
#include <utility>

#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_message_convert/message_utils.h"
#include "parlo_services/im/delete_message_services.h"
#include "parlo_services/im/local_history_services.h"
#include "parlo_services/im/recall_message_service.h"
#include "parlo_services/im/resend_message_service.h"
#include "parlo_services/im/send_message_service.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_message.h"
#include "parlo_tables/t_message.h"

namespace parlo::service {

namespace {

using common::MessageUtils;
using common::Utils;
using database::AutoTransaction;
using database::message::DBMessage;
using database::message::TMessage;
using manager::serviceCenterMgr;
using types::MessageItem;
using types::MessageType;
using HandlerPtr = std::shared_ptr<handler::ISendMessageHandler>;

// Rows this client writes itself, as opposed to rows that came from the service (0).
constexpr int kLocalWriteType = 1;

// The push options of a send: the plain forms always ask for a push without a text of their own;
// the custom forms ask for one exactly when the caller gave a text.
struct PushOptions {
    bool isPushNotify = true;
    std::string pushText;
};

PushOptions customPush(const std::wstring& pushText) {
    return {!pushText.empty(), Utils::toUTF8(pushText)};
}

template <class Request, class Target>
std::uint32_t startSend(const Target& target, const HandlerPtr& handler, std::uint32_t flag,
                        types::DeviceType device, const PushOptions& push) {
    return serviceCenterMgr.doServiceNoCB<Request>(target, handler, flag, device, push.isPushNotify,
                                                   push.pushText);
}

int sessionNumber(types::SessionType sessionType) {
    return static_cast<int>(sessionType);
}

// The table's newest-message reads are aggregates that give an item without id when nothing
// matches; the facade answers that with an empty pointer.
std::shared_ptr<MessageItem> storedOrNone(std::shared_ptr<MessageItem> item) {
    return item && !item->msgId.empty() ? item : nullptr;
}

std::uint32_t countOrZero(int count) {
    return count > 0 ? static_cast<std::uint32_t>(count) : 0;
}

}  // namespace

Message& Message::operator=(const Message&) = default;
Message& Message::operator=(Message&&) = default;

// ---- sending

std::uint32_t Message::SendMessageW(std::shared_ptr<MessageItem> message, HandlerPtr handler,
                                    std::uint32_t flag, types::DeviceType device) {
    if (!message) {
        PARLO_LOGE << "message is nullptr!!!";
        return 0;
    }
    if (!handler) {
        PARLO_LOGE << "handler is nullptr!!!";
        return 0;
    }
    return startSend<im::SendMessageService>(message, handler, flag, device, PushOptions());
}

std::uint32_t Message::SendCustomMessage(std::shared_ptr<MessageItem> message, HandlerPtr handler,
                                         const std::wstring& pushText, std::uint32_t flag,
                                         types::DeviceType device) {
    if (!message) {
        PARLO_LOGE << "message is nullptr!!!";
        return 0;
    }
    if (!handler) {
        PARLO_LOGE << "handler is nullptr!!!";
        return 0;
    }
    return startSend<im::SendMessageService>(message, handler, flag, device, customPush(pushText));
}

std::uint32_t Message::ResendMessage(const std::wstring& msgId, HandlerPtr handler, std::uint32_t flag,
                                     types::DeviceType device) {
    if (msgId.empty()) {
        PARLO_LOGE << "msgId is emoty!!";
        return 0;
    }
    if (!handler) {
        PARLO_LOGE << "handler is nullptr";
        return 0;
    }
    return startSend<im::ResendMessageService>(Utils::toUTF8(msgId), handler, flag, device, PushOptions());
}

std::uint32_t Message::ResendCustomMessage(const std::wstring& msgId, HandlerPtr handler,
                                           const std::wstring& pushText, std::uint32_t flag,
                                           types::DeviceType device) {
    if (msgId.empty()) {
        PARLO_LOGE << "msgId is emoty!!";
        return 0;
    }
    if (!handler) {
        PARLO_LOGE << "handler is nullptr";
        return 0;
    }
    return startSend<im::ResendMessageService>(Utils::toUTF8(msgId), handler, flag, device,
                                               customPush(pushText));
}

std::uint32_t Message::RecallMessage(const std::wstring& msgId,
                                     result::ResultCallback<result::RecallMessageResult> callback) {
    return serviceCenterMgr.doService<im::RecallMessageService>(callback, Utils::toUTF8(msgId));
}

// ---- composing

std::shared_ptr<MessageItem> Message::CreateMessage(std::uint32_t sessionId, types::SessionType sessionType,
                                                    std::shared_ptr<types::MessageContent> content) {
    PARLO_LOGI << " sessionId=" << sessionId << ","
               << " sessionType=" << sessionNumber(sessionType) << ",";
    if (!content) {
        PARLO_LOGE << "content == nullptr";
        return nullptr;
    }
    const MessageType type = MessageUtils::GetMessageType(content);
    if (type == MessageType::MSG_TYPE_UNKNOWN) {
        PARLO_LOGE << "msgType == types::MessageType::MSG_TYPE_UNKNOWN";
        return nullptr;
    }
    return MessageUtils::CreateMessageWithSend(sessionId, sessionType, type, std::move(content));
}

// The text is private: the line gives its length only.
std::shared_ptr<MessageItem> Message::CreateTextMessage(std::uint32_t sessionId,
                                                        types::SessionType sessionType,
                                                        const std::wstring& text) {
    PARLO_LOGI << " sessionId=" << sessionId << ","
               << " sessionType=" << sessionNumber(sessionType) << ","
               << " text=" << text.size() << ",";
    if (text.empty()) {
        PARLO_LOGE << "text is empty!!!";
        return nullptr;
    }
    auto richText = std::make_shared<types::MessageRichText>();
    MessageUtils::AppendText(richText, text, {});
    return MessageUtils::CreateMessageWithSend(sessionId, sessionType, MessageType::MSG_TYPE_RICH_TEXT,
                                               richText);
}

std::shared_ptr<MessageItem> Message::CreateImageMessage(std::uint32_t sessionId,
                                                         types::SessionType sessionType,
                                                         const std::wstring& imageUri,
                                                         std::uint32_t imageWidth,
                                                         std::uint32_t imageHeight) {
    PARLO_LOGI << " sessionId=" << sessionId << ","
               << " sessionType=" << sessionNumber(sessionType) << ","
               << " imageUri=" << imageUri << ","
               << " imageWidth=" << imageWidth << ","
               << " imageHeight=" << imageHeight << ",";
    if (imageUri.empty()) {
        PARLO_LOGE << "imageUri is empty!!!";
        return nullptr;
    }
    if (imageWidth == 0) {
        PARLO_LOGE << "imageWidth == 0!!!!";
        return nullptr;
    }
    if (imageHeight == 0) {
        PARLO_LOGE << "imageHeight == 0 !!!";
        return nullptr;
    }
    auto richText = std::make_shared<types::MessageRichText>();
    MessageUtils::AppendImage(richText, imageUri, imageWidth, imageHeight, {});
    return MessageUtils::CreateMessageWithSend(sessionId, sessionType, MessageType::MSG_TYPE_RICH_TEXT,
                                               richText);
}

std::shared_ptr<MessageItem> Message::CreateCustomMessage(std::uint32_t sessionId,
                                                          types::SessionType sessionType, std::uint32_t type,
                                                          const std::string& buffer) {
    PARLO_LOGI << " sessionId=" << sessionId << ","
               << " sessionType=" << sessionNumber(sessionType) << ","
               << " type=" << type << ","
               << " buffer.size()=" << buffer.size() << ",";
    auto custom = std::make_shared<types::MessageCustom>();
    custom->customType = type;
    custom->data = buffer;
    return MessageUtils::CreateMessageWithSend(sessionId, sessionType, MessageType::MSG_TYPE_CUSTOM, custom);
}

bool Message::AppendTextMessage(std::shared_ptr<types::MessageRichText> richText, const std::wstring& text) {
    return MessageUtils::AppendText(std::move(richText), text, {});
}

bool Message::AppendImageMessage(std::shared_ptr<types::MessageRichText> richText,
                                 const std::wstring& imageUri, std::uint32_t width, std::uint32_t height) {
    return MessageUtils::AppendImage(std::move(richText), imageUri, width, height, {});
}

bool Message::AppendFaceMessage(std::shared_ptr<types::MessageRichText> richText, std::int32_t faceId,
                                const std::wstring& text) {
    return MessageUtils::AppendFace(std::move(richText), faceId, text, {});
}

bool Message::AppendAtMessage(std::shared_ptr<types::MessageRichText> richText, std::uint32_t userId,
                              const std::wstring& name) {
    return MessageUtils::AppendAt(std::move(richText), userId, name, {});
}

// ---- stored message changes

// Committed when the write returns, also when it wrote nothing.
bool Message::InsertMessage(std::shared_ptr<MessageItem> message) {
    if (!message) {
        PARLO_LOGE << "message == nullptr!!!";
        return false;
    }
    PARLO_LOGI << " message->msgid=" << message->msgId << ",";
    AutoTransaction transaction(DBMessage::getInstance());
    return TMessage::getInstance()->saveMessageItem(*message, false, kLocalWriteType);
}

bool Message::UpdateExtendData(const std::wstring& msgId, const std::string& extendData) {
    PARLO_LOGI << " msgId=" << msgId << ","
               << " extendData.size()=" << extendData.size() << ",";
    if (msgId.empty()) {
        PARLO_LOGE << "msgId is empty!!!";
        return false;
    }
    return TMessage::getInstance()->updateExtendData(Utils::toUTF8(msgId), extendData);
}

std::string Message::GetExtendDataById(const std::wstring& msgId) {
    PARLO_LOGI << " msgId=" << msgId << ",";
    if (msgId.empty()) {
        PARLO_LOGE << "msgId is empty!!!";
        return {};
    }
    return TMessage::getInstance()->queryExtendData(Utils::toUTF8(msgId));
}

std::uint32_t Message::DeleteMessageBySession(std::uint32_t sessionId, types::SessionType sessionType) {
    PARLO_LOGI << " sessionId=" << sessionId << ","
               << " sessionType=" << sessionNumber(sessionType) << ",";
    if (sessionId == 0 || sessionType == types::SessionType::Unknown) {
        PARLO_LOGE << "sessionId == 0 || sessionType == 0";
        return 0;
    }
    AutoTransaction transaction(DBMessage::getInstance());
    return countOrZero(
        TMessage::getInstance()->deleteMessageBySession(sessionId, sessionNumber(sessionType)));
}

// The two extend-data requests take the wide id itself, so their keys hash its UTF-16 form.
std::uint32_t Message::UpdateExtendDataAsync(
    const std::wstring& msgId, const std::string& extendData,
    result::ResultCallback<result::UpdateExtendDataResult> callback) {
    PARLO_LOGI << " msgId=" << msgId << ","
               << " extendData.size()=" << extendData.size() << ",";
    if (msgId.empty()) {
        PARLO_LOGE << "msgId is empty!!!";
        return 0;
    }
    return serviceCenterMgr.doService<im::UpdateExtendDataService>(callback, msgId, extendData);
}

std::uint32_t Message::GetExtendDataByIdAsync(const std::wstring& msgId,
                                              result::ResultCallback<result::GetExtendDataResult> callback) {
    PARLO_LOGI << " msgId=" << msgId << ",";
    if (msgId.empty()) {
        PARLO_LOGE << "msgId is empty!!!";
        return 0;
    }
    return serviceCenterMgr.doService<im::GetExtendDataService>(callback, msgId);
}

std::uint32_t Message::DeleteMessageById(const std::wstring& msgId,
                                         result::ResultCallback<result::DeleteMessageResult> callback) {
    PARLO_LOGI << " msgId=" << msgId << ",";
    return serviceCenterMgr.doService<im::DeleteMessageById>(callback, Utils::toUTF8(msgId));
}

// The conversation only labels the log line: the deletion goes by the ids alone.
std::uint32_t Message::DeleteMessageByIds(std::uint32_t sessionId, types::SessionType sessionType,
                                          const std::list<std::wstring>& msgIds,
                                          result::ResultCallback<result::DeleteMessageResult> callback) {
    PARLO_LOGI << " sessionId=" << sessionId << ","
               << " sessionType=" << sessionNumber(sessionType) << ","
               << " msgIds.size()=" << msgIds.size() << ",";
    std::set<std::string> ids;
    for (const auto& msgId : msgIds) ids.insert(Utils::toUTF8(msgId));
    return serviceCenterMgr.doService<im::DeleteMessageByIds>(callback, ids);
}

// ---- local reads

std::shared_ptr<MessageItem> Message::GetMessageById(const std::wstring& msgId) {
    PARLO_LOGI << " msgId=" << msgId << ",";
    if (msgId.empty()) {
        PARLO_LOGE << "msgId is empty!!";
        return nullptr;
    }
    return TMessage::getInstance()->queryMessage(Utils::toUTF8(msgId));
}

std::uint64_t Message::GetMessageTimeById(const std::wstring& msgId) {
    PARLO_LOGI << " msgId=" << msgId << ",";
    if (msgId.empty()) {
        PARLO_LOGE << "msgId is empty!!!";
        return 0;
    }
    return TMessage::getInstance()->getMessageTime(Utils::toUTF8(msgId));
}

std::shared_ptr<MessageItem> Message::GetMessageByTime(std::uint32_t sessionId,
                                                       types::SessionType sessionType,
                                                       std::uint64_t timestamp) {
    PARLO_LOGI << " sessionId=" << sessionId << ","
               << " sessionType=" << sessionNumber(sessionType) << ","
               << " timestamp=" << timestamp << ",";
    if (sessionId == 0 || sessionType == types::SessionType::Unknown || timestamp == 0) {
        PARLO_LOGE << "sessionId == 0 || sessionType == 0 || timestamp == 0";
        return nullptr;
    }
    return TMessage::getInstance()->queryMessageByTime(sessionId, sessionNumber(sessionType), timestamp);
}

std::shared_ptr<MessageItem> Message::GetLastMessage() {
    PARLO_FUNCTION_TRACER();
    return storedOrNone(TMessage::getInstance()->getLastMessage());
}

std::shared_ptr<MessageItem> Message::GetLastMessageBySession(std::uint32_t sessionId,
                                                              types::SessionType sessionType) {
    PARLO_LOGI << " sessionId=" << sessionId << ","
               << " sessionType=" << sessionNumber(sessionType) << ",";
    if (sessionId == 0 || sessionType == types::SessionType::Unknown) {
        PARLO_LOGE << "sessionId == 0 || sessionType == 0";
        return nullptr;
    }
    return storedOrNone(
        TMessage::getInstance()->getLastMessageBySession(sessionId, sessionNumber(sessionType)));
}

std::uint32_t Message::GetMessageCount() {
    PARLO_FUNCTION_TRACER();
    return countOrZero(TMessage::getInstance()->getMessageCount());
}

std::uint32_t Message::GetMessageCountBySession(std::uint32_t sessionId, types::SessionType sessionType) {
    PARLO_LOGI << " sessionId=" << sessionId << ","
               << " sessionType=" << sessionNumber(sessionType) << ",";
    if (sessionId == 0 || sessionType == types::SessionType::Unknown) {
        PARLO_LOGE << "sessionId == 0 || sessionType == 0";
        return 0;
    }
    return countOrZero(TMessage::getInstance()->getMessageCount(sessionId, sessionNumber(sessionType)));
}

}  // namespace parlo::service
