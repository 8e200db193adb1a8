#include "parlo_services/im/send_message_service.h"

#include <exception>
#include <proto/BaseDefine.pb.h>
#include <stdexcept>

#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_message_convert/message_utils.h"
#include "parlo_message_convert/type_convertor.h"
#include "parlo_net/write_batch.h"
#include "parlo_services/result_codes.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_services/task_pool_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_message.h"
#include "parlo_tables/t_message.h"
#include "sent_message_row.h"
#include "sent_ranges.h"

namespace parlo::service::im {
namespace {

using types::MessageType;

constexpr std::uint32_t kRouteFirst = 0x1;
constexpr std::uint32_t kRouteSecond = 0x2;
constexpr std::uint32_t kPayloadBit8 = 0x4;  // the caller's 0x4 travels as the payload's 0x8
constexpr std::uint32_t kPayloadBit4 = 0x8;  // and 0x8 as 0x4
constexpr std::uint32_t kNotStored = 0x10;
constexpr std::uint32_t kPushFlag = 0x10;
constexpr int kUploadFailed = 60002;
constexpr int kRowNotStored = RESULT_DB_ERROR;

std::uint32_t payloadFlags(std::uint32_t flag, bool isPushNotify) {
    std::uint32_t flags = 0;
    if (flag & kPayloadBit4) flags |= 0x4;
    if (flag & kPayloadBit8) flags |= 0x8;
    if (isPushNotify) flags |= kPushFlag;
    return flags;
}

template <class Kind>
bool contentIs(const std::shared_ptr<types::MessageContent>& content, const char* kindName) {
    if (std::dynamic_pointer_cast<Kind>(content)) return true;
    PARLO_LOG_AS(log::error, "parlo::service::im::SendMessageService::checkUpload")
        << "type convert to " << kindName << " failed!!!!";
    return false;
}

// A send whose row a failed commit took back is unsent, whatever the service answered: its row
// is written again alone as failed, at its local time, so the message shows unsent and a resend
// finds it. Without that row (the store still failing) the message is unsent all the same.
void storeAsUnsent(database::message::DBMessageItem row, std::uint64_t localTime, std::uint32_t reqid) {
    PARLO_LOGE << "sendMsg row not committed, the send is reported failed. msgid: " << row.msgId
               << ", reqid: " << reqid;
    row.sendCode = kRowNotStored;
    row.msgTime = localTime;
    if (!database::message::TMessage::getInstance()->replace(row))
        PARLO_LOGE << "sendMsg failed row not stored. msgid: " << row.msgId << ", reqid: " << reqid;
}

// The send ended with its session, not at the service: the pack was cancelled by the stop of a
// sign-out, or never left since nobody is signed in.
bool endedWithTheSession(int code) { return code == RESULT_CANCELLED || code == RESULT_NOT_LOGGED_IN; }

// The row written, indexed under `indexedText` when the caller made it beforehand from the row's
// own values.
bool replaceRow(const database::message::DBMessageItem& row, const std::string* indexedText) {
    if (indexedText == nullptr) return database::message::TMessage::getInstance()->replace(row);
    const database::message::DBMessage::GivenIndexedText given(*indexedText);
    return database::message::TMessage::getInstance()->replace(row);
}

}  // namespace

void refuseUnsentType(MessageType type) {
    switch (type) {
        case MessageType::MSG_TYPE_UNKNOWN:
            throw std::logic_error("msgType is MessageType::MSG_TYPE_UNKNOWN!!");
        case MessageType::MSG_TYPE_RECALL:
            throw std::logic_error("not support MessageType::MSG_TYPE_RECALL!!");
        case MessageType::MSG_TYPE_BIZ:
            throw std::logic_error("not support MessageType::MSG_TYPE_BIZ!!");
        case MessageType::MSG_TYPE_RICH_TEXT:
        case MessageType::MSG_TYPE_AUDIO_OFFLINE:
        case MessageType::MSG_TYPE_VIDEO_OFFLINE:
        case MessageType::MSG_TYPE_LOCATION:
        case MessageType::MSG_TYPE_OFFLINE_FILE:
        case MessageType::MSG_TYPE_LINK:
        case MessageType::MSG_TYPE_FORWARD:
        case MessageType::MSG_TYPE_CUSTOM:
            return;
        default:
            throw std::logic_error("unsupported message types!!!");
    }
}

std::uint32_t SendMessageService::doService(std::shared_ptr<types::MessageItem> item,
                                            std::shared_ptr<handler::ISendMessageHandler> sendHandler,
                                            std::uint32_t sendFlag, types::DeviceType device,
                                            bool isPushNotify, const std::string& pushText) {
    if (!item) throw std::logic_error("message is nullptr!!!");
    if (!sendHandler) throw std::logic_error("handler is nullptr!!!");
    PARLO_LOGI << " reqid=" << reqid << ", msgId=" << common::Utils::toUTF8(item->msgId)
               << ", sessionId=" << item->sessionId
               << ", sessionType=" << static_cast<std::int32_t>(item->sessionType)
               << ", timestamp=" << item->msgTime << ", flag=" << sendFlag
               << ", device=" << static_cast<std::int32_t>(device) << ", pushText.size=" << pushText.size();
    try {
        refuseUnsentType(item->messageType);
    } catch (const std::logic_error& e) {
        PARLO_LOGE << e.what() << " msgType=" << static_cast<std::int32_t>(item->messageType);
        throw;
    }
    createSessionPack(0);
    // The caller's item takes the copied body, as callers expect; the pool thread works on a
    // snapshot of its own, since another send of the same item replaces that body again.
    item->content = common::MessageUtils::CopyMessageContent(item->content);
    message = std::make_shared<types::MessageItem>(*item);
    handler = std::move(sendHandler);
    applyFlag(sendFlag);
    auto userIds = mentionedUsers();
    manager::taskPoolMgr.postTask(
        [self = self(), unrun = std::make_shared<network::PackAbandonedUnrun>(getSessionPack()), device,
         isPushNotify, pushText, userIds = std::move(userIds), type = message->messageType] {
            unrun->ran();
            self->onAttach(device, isPushNotify, pushText, userIds, type);
        });
    return reqid;
}

void SendMessageService::applyFlag(std::uint32_t sendFlag) {
    flag = sendFlag;
    const std::uint32_t route = (flag & kRouteFirst) ? 1 : (flag & kRouteSecond) ? 2 : 0;
    getSessionPack()->setRouteFlag(route);
}

std::list<std::uint32_t> SendMessageService::mentionedUsers() const {
    if (message->sessionType != types::SessionType::Group ||
        message->messageType != MessageType::MSG_TYPE_RICH_TEXT)
        return {};
    const auto richText = std::dynamic_pointer_cast<types::MessageRichText>(message->content);
    if (!richText) {
        PARLO_LOGE << "SendMessageService::doService MessageRichText convert fail.";
        return {};
    }
    return common::MessageUtils::ParseAtFromList(richText->items);
}

std::shared_ptr<SendMessageService> SendMessageService::self() {
    return std::static_pointer_cast<SendMessageService>(shared_from_this());
}

void SendMessageService::withdraw() {
    manager::serviceCenterMgr.remove(reqid);
    dropUnsentPack();
}

void SendMessageService::reportError(const std::wstring& msgId, int code, const std::wstring& text) const {
    try {
        handler->OnSendError(reqid, msgId, code, text);
    } catch (const std::exception& e) {
        PARLO_LOGE << "OnSendError callback exception " << e.what();
    }
}

bool SendMessageService::checkUpload() {
    const auto& content = message->content;
    switch (message->messageType) {
        case MessageType::MSG_TYPE_UNKNOWN:
            PARLO_LOGE << "parlo::types::MessageType::MSG_TYPE_UNKNOWN";
            return false;
        case MessageType::MSG_TYPE_RICH_TEXT:
            return contentIs<types::MessageRichText>(content, "parlo::types::MessageRichText");
        case MessageType::MSG_TYPE_AUDIO_OFFLINE:
            return contentIs<types::MessageAudioOffline>(content, "parlo::types::MessageAudioOffline");
        case MessageType::MSG_TYPE_VIDEO_OFFLINE:
            return contentIs<types::MessageVideoOffline>(content, "parlo::types::MessageVideoOffline");
        case MessageType::MSG_TYPE_OFFLINE_FILE:
            return contentIs<types::MessageOfflineFile>(content, "parlo::types::MessageOfflineFile");
        case MessageType::MSG_TYPE_LOCATION:
        case MessageType::MSG_TYPE_LINK:
        case MessageType::MSG_TYPE_FORWARD:
        case MessageType::MSG_TYPE_CUSTOM:
            return true;
        default:
            PARLO_LOGW << "not support msgType ?!!. msgType="
                       << static_cast<std::int32_t>(message->messageType);
            return true;
    }
}

void SendMessageService::onAttach(types::DeviceType device, bool isPushNotify, std::string pushText,
                                  std::list<std::uint32_t> userIds, MessageType msgType) {
    try {
        handler->OnThreadAttch(reqid, message->msgId);
    } catch (const std::exception& e) {
        PARLO_LOGE << "OnThreadAttch callback exception " << e.what();
    }
    if (!checkUpload()) {
        withdraw();
        reportError(message->msgId, kUploadFailed, L"文件上传异常, 消息发送已取消!");
        return;
    }
    auto* payload = request->mutable_payload();
    for (const std::uint32_t userId : userIds) payload->add_at_user_ids(userId);
    payload->set_msg_id(common::Utils::toUTF8(message->msgId));
    auto* receiver = payload->add_to();
    receiver->set_id(message->sessionId);
    if (device != types::DeviceType::Unknown) receiver->set_device_type(common::TypeConvertor::From(device));
    receiver->set_session_type(static_cast<std::uint32_t>(message->sessionType));
    payload->set_push_text(pushText);
    payload->set_msg_type(common::TypeConvertor::From(msgType));
    payload->set_flags(payloadFlags(flag, isPushNotify));
    std::string body;
    if (!common::MessageUtils::MessageSerializeToProtobufBuffer(body, message->content)) {
        PARLO_LOGE << "MessageSerializeToProtobufBuffer failed.";
        withdraw();
        throw std::logic_error("MessageSerializeToProtobufBuffer failed.");
    }
    payload->set_content(std::move(body));
    if (payload->msg_type() == proto::MSG_TYPE_RICH_TEXT)
        indexedText = database::message::DBMessage::indexedText(receiver->id(), receiver->session_type(),
                                                                payload->content());
    send(proto::CID_SendMsg);
}

void SendMessageService::onComplete(std::shared_ptr<proto::SendMsgRequest> sent,
                                    std::shared_ptr<proto::SendMsgResponse> reply) {
    try {
        const auto& base = reply ? reply->base_response() : proto::BaseResponse::default_instance();
        PARLO_LOGI << "SendMessageService"
                   << " is complete. reqid: " << reqid << ", code: " << base.code()
                   << ", message: " << base.message();
        const auto& payload = sent ? sent->payload() : proto::MsgPayload::default_instance();
        auto row =
            sentMessageRow(payload, 1, static_cast<std::uint64_t>(common::Utils::getNowMicroseconds()));
        const int code = static_cast<int>(base.code());
        row.sendCode = code;
        const std::wstring msgId = message ? message->msgId : std::wstring();
        const std::uint64_t serverTime = getSessionPack() ? getSessionPack()->getReplyTimestamp() : 0;
        const std::uint64_t localTime = row.msgTime;
        // The store keeps no row without a time: an acceptance that names none is stored, and
        // reported, at the local time, as a refused send is.
        if (code == 200 && serverTime != 0)
            row.msgTime = serverTime;
        else if (code == 200)
            PARLO_LOGW << "sendMsg accepted without a server time, stored at the local time. msgid: "
                       << row.msgId << ", reqid: " << reqid;
        const std::uint64_t sentTime = row.msgTime;
        try {
            // A session's end closes the store: a send that ended with it is written only while
            // the store is still open.
            const bool storing = !(flag & kNotStored) &&
                                 (!endedWithTheSession(code) ||
                                  database::message::DBMessage::getInstance()->isDbOpen());
            bool committed = true;
            if (storing) {
                PARLO_LOGD << " reqid=" << reqid << ", msgId=" << row.msgId;
                database::AutoTransaction transaction(database::message::DBMessage::getInstance());
                // Made from this request's own payload, which the row is made of.
                if (replaceRow(row, sent == request && !indexedText.empty() ? &indexedText : nullptr)) {
                    recordSentRange(row.sessionId, static_cast<types::SessionType>(row.sessionType),
                                    row.msgTime);
                } else {
                    PARLO_LOGE << "sendMsg replace failed. msgid: " << row.msgId << ", reqid: " << reqid;
                }
                committed = transaction.commit();
            }
            // A run of send replies shares one write of the store: its handlers hear of the
            // outcome once that write has ended, so a success told is a row stored. A send that
            // ended with its session (cancelled at a sign-out, or made while signed out) is told
            // so whatever became of its row: the store closes with the session, and its failure
            // is not the reason the send ended.
            network::afterWriteBatch([handler = handler, id = reqid, msgId, code, sentTime, storing,
                                      committed, row = std::move(row), localTime,
                                      text = common::Utils::toUnicode(base.message())](bool stored) {
                if (storing && !(committed && stored) && !endedWithTheSession(code)) {
                    storeAsUnsent(row, localTime, id);
                    if (handler)
                        handler->OnSendError(id, msgId, kRowNotStored,
                                             common::Utils::toUnicode(notStoredMessage));
                } else if (handler) {
                    if (code == 200)
                        handler->OnSendSuccess(id, msgId, sentTime);
                    else
                        handler->OnSendError(id, msgId, code, text);
                }
            });
        } catch (const std::exception& e) {
            PARLO_LOGE << "std::exception " << e.what();
        }
    } catch (const std::exception& e) {
        PARLO_LOGE << "exception. " << e.what();
    }
}

}  // namespace parlo::service::im
