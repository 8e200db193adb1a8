#include "forward_depth.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_message_convert/message_utils.h"
#include "parlo_message_convert/type_convertor.h"

namespace parlo::common {

namespace {

constexpr uint32_t offlineFlag = 2;  // bit 1 of MsgPayload.flags
constexpr uint32_t resultSuccess = 200;

}  // namespace

proto::ForwardMessageItem TypeConvertor::ForwardMsgFrom(const types::MessageItem& message) {
    proto::ForwardMessageItem item;
    item.set_msg_id(Utils::toUTF8(message.msgId));
    item.mutable_from()->set_id(message.senderId);
    item.mutable_from()->set_session_type(message.senderType);
    proto::UserInfo& to = *item.add_to();
    to.set_id(message.sessionId);
    to.set_session_type(static_cast<uint32_t>(message.sessionType));
    item.set_msg_time(message.msgTime);
    item.set_msg_type(From(message.messageType));
    std::string body;
    if (!MessageUtils::MessageSerializeToProtobufBuffer(body, message.content))
        PARLO_LOGE << "ForwardMsgFrom MessageSerializeToProtobufBuffer fail. content size is " << body.size();
    item.set_body(std::move(body));
    return item;
}

types::MessageItem TypeConvertor::From(const proto::ForwardMessageItem& item) {
    return detail::fromForwardItem(item, 0);
}

types::MessageItem detail::fromForwardItem(const proto::ForwardMessageItem& item, int forwardDepth) {
    const bool hasReceiver = item.to_size() > 0;
    types::MessageItem message(Utils::toUnicode(item.msg_id()), hasReceiver ? item.to(0).id() : 0,
                               static_cast<types::SessionType>(hasReceiver ? item.to(0).session_type() : 0),
                               item.from().id(), item.from().session_type(),
                               TypeConvertor::From(item.msg_type()));
    message.msgTime = item.msg_time();
    message.content = parseBody(item.body(), item.msg_type(), forwardDepth);
    return message;
}

types::MessageItem TypeConvertor::From(const proto::MsgPayload& payload, bool isSync) {
    types::MessageItem message(Utils::toUnicode(payload.msg_id()), MessageUtils::GetSessionId(payload),
                               MessageUtils::GetSessionType(payload), payload.from().id(),
                               payload.from().session_type(), From(payload.msg_type()));
    message.content = MessageUtils::MessageParseFromProtobufBuffer(payload.content(), payload.msg_type());
    message.isOffline = (payload.flags() & offlineFlag) != 0;
    message.isSync = isSync;
    message.sendCode = resultSuccess;
    return message;
}

}  // namespace parlo::common
