#include "parlo_services/im/resend_message_service.h"

#include <stdexcept>

#include "parlo_base/account_mgr.h"
#include "parlo_core/log.h"
#include "parlo_net/pack_result.h"
#include "parlo_services/task_pool_mgr.h"
#include "parlo_tables/t_message.h"

namespace parlo::service::im {
namespace {

constexpr int kNotStored = 60200;
constexpr int kNotResendable = 60002;
constexpr const char* kNotStoredText = "重发的消息ID不存在";
constexpr const char* kNotResendableText = "此消息状态不允许重发";

}  // namespace

std::uint32_t ResendMessageService::doService(const std::string& msgId,
                                              std::shared_ptr<handler::ISendMessageHandler> sendHandler,
                                              std::uint32_t sendFlag, types::DeviceType device,
                                              bool isPushNotify, const std::string& pushText) {
    if (!sendHandler) throw std::logic_error("handler is nullptr");
    PARLO_LOGI << " reqid=" << reqid << ", msgId=" << msgId << ", flag=" << sendFlag
               << ", device=" << static_cast<std::int32_t>(device) << ", isPushNotify=" << isPushNotify
               << ", pushText.size=" << pushText.size();
    handler = std::move(sendHandler);
    manager::taskPoolMgr.postTask(
        [self = std::static_pointer_cast<ResendMessageService>(self()), msgId, sendFlag, device, isPushNotify,
         pushText] { self->onAttach(msgId, sendFlag, device, isPushNotify, pushText); });
    return reqid;
}

void ResendMessageService::onAttach(const std::string& msgId, std::uint32_t sendFlag,
                                    types::DeviceType device, bool isPushNotify,
                                    const std::string& pushText) {
    createSessionPack(0);
    // Signed out, the store is closed: the resend ends because nobody is signed in, not because
    // its id is unknown.
    if (!manager::accountMgr.isAuthenticated()) {
        const network::PackResultArgs notSignedIn{network::PACK_RESULT_NOT_LOGGED_IN};
        PARLO_LOGE << "ResendMessageService::onAttach not signed in. msgid=" << msgId;
        endEarly(notSignedIn.getCode(), notSignedIn.getMessage().c_str());
        return;
    }
    auto* table = database::message::TMessage::getInstance();
    if (!table->isExistByMsgId(msgId)) {
        PARLO_LOGE << "ResendMessageService::onAttach msgid is non exist. msgid=" << msgId;
        endEarly(kNotStored, kNotStoredText);
        return;
    }
    message = table->queryMessage(msgId);
    if (!message) {
        PARLO_LOGE << "ResendMessageService::onAttach message is null. msgid=" << msgId;
        endEarly(kNotStored, kNotStoredText);
        return;
    }
    if (message->sendCode == 200) {
        PARLO_LOGE << "ResendMessageService::onAttach send code is 200. msgid=" << msgId;
        endEarly(kNotResendable, kNotResendableText);
        return;
    }
    try {
        refuseUnsentType(message->messageType);
    } catch (const std::logic_error& e) {
        PARLO_LOGE << e.what() << " msgid=" << msgId;
        endEarly(kNotResendable, kNotResendableText);
        return;
    }
    applyFlag(sendFlag);
    onAttach(device, isPushNotify, pushText, mentionedUsers(), message->messageType);
}

void ResendMessageService::endEarly(int code, const char* text) {
    withdraw();
    auto reply = std::make_shared<proto::SendMsgResponse>();
    reply->mutable_base_response()->set_code(static_cast<std::uint32_t>(code));
    reply->mutable_base_response()->set_message(text);
    onComplete(request, reply);
}

}  // namespace parlo::service::im
