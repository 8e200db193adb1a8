#include "parlo_services/im/session_upkeep_services.h"

#include <exception>
#include <proto/BaseDefine.pb.h>

#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_managers/session_update_mgr.h"
#include "parlo_message_convert/type_convertor.h"
#include "parlo_services/handler_mgr.h"

namespace parlo::service::im {
namespace {

constexpr std::uint32_t kBizMessageType = 2001;

// The reply's code and text as the caller's result.
template <class Reply>
std::shared_ptr<result::BaseResult> baseResult(const std::shared_ptr<Reply>& reply) {
    const auto& base = reply ? reply->base_response() : proto::BaseResponse::default_instance();
    auto result = std::make_shared<result::BaseResult>();
    result->resultcode = static_cast<int>(base.code());
    result->resultmsg = common::Utils::toUnicode(base.message());
    return result;
}

}  // namespace

std::uint32_t RecentSessionMaintainService::doService(std::uint32_t sessionId, std::uint32_t sessionType,
                                                      types::RecentSessionOption option) {
    PARLO_LOGI << " reqid=" << reqid << ", sessionId=" << sessionId << ", sessionType=" << sessionType
               << ", option=" << static_cast<std::int32_t>(option);
    createSessionPack(0);
    request->set_option(common::TypeConvertor::From(option));
    request->set_session_id(sessionId);
    request->set_session_type(sessionType);
    request->set_kind(proto::ContactMaintainKind_1);
    return send(proto::CID_ContactMaintain);
}

void RecentSessionMaintainService::onComplete(std::shared_ptr<proto::ContactMaintain> sent,
                                              std::shared_ptr<proto::ContactMaintainRes> reply) {
    try {
        auto result = baseResult(reply);
        PARLO_LOGI << "RecentSessionMaintainService"
                   << " is complete. reqid: " << reqid << ", code: " << result->resultcode;
        if (result->resultcode == 200 && sent) {
            const std::uint64_t serverTime = getSessionPack() ? getSessionPack()->getReplyTimestamp() : 0;
            manager::sessionUpdateMgr.set(sent->session_id(),
                                          static_cast<types::SessionType>(sent->session_type()), serverTime);
        }
        manager::handlerMgr.callbackByIM(reqid, result);
    } catch (const std::exception& e) {
        PARLO_LOGE << "exception. " << e.what();
    }
}

std::uint32_t SubscriberPushService::doService(bool subscribe, std::uint32_t type, const std::string& token,
                                               const std::string& alias, const std::string& channel_group_key,
                                               const std::string& voip_token, const std::string& packageName,
                                               bool pushDetail, std::uint32_t muteBegin,
                                               std::uint32_t muteEnd, bool muteWhwnPcOnline,
                                               bool repeatNotify) {
    PARLO_LOGI << " reqid=" << reqid << ", subscribe=" << subscribe << ", type=" << type
               << ", pushDetail=" << pushDetail << ", muteBegin=" << muteBegin << ", muteEnd=" << muteEnd
               << ", muteWhwnPcOnline=" << muteWhwnPcOnline << ", repeatNotify=" << repeatNotify;
    createSessionPack(0);
    request->set_subscribe(subscribe);
    if (subscribe) {
        request->set_type(static_cast<proto::PushType>(type));
        switch (type) {
            case 0:
                request->set_token(token);
                request->set_certificate_name(channel_group_key);
                request->set_pushkit_token(voip_token);
                break;
            case 1:
                request->set_token(token);
                request->set_package_name(packageName);
                break;
            case 2:
            case 3:
                request->set_token(alias);
                request->set_package_name(packageName);
                break;
            default:
                PARLO_LOGE << "type is unknown!!! type: " << type;
        }
        request->set_push_detail(pushDetail);
        request->set_mute_begin(muteBegin);
        request->set_mute_end(muteEnd);
        request->set_mute_when_pc_online(muteWhwnPcOnline);
        request->set_repeat_notify(repeatNotify);
    }
    return send(proto::CID_SubscribePush);
}

void SubscriberPushService::onComplete(std::shared_ptr<proto::SubPushRequest>,
                                       std::shared_ptr<proto::SubPushResponse> reply) {
    try {
        auto result = baseResult(reply);
        PARLO_LOGI << "SubscriberPushService"
                   << " is complete. reqid: " << reqid << ", code: " << result->resultcode;
        manager::handlerMgr.callbackByIM(reqid, result);
    } catch (const std::exception& e) {
        PARLO_LOGE << "exception. " << e.what();
    }
}

std::uint32_t SendBizMsgService::doService(const std::string& msgId, std::uint32_t sessionId,
                                           std::uint32_t sessionType, const std::string& content) {
    createSessionPack(0);
    auto* payload = request->mutable_payload();
    payload->set_msg_id(msgId);
    auto* receiver = payload->add_to();
    receiver->set_id(sessionId);
    receiver->set_session_type(sessionType);
    payload->set_msg_type(static_cast<proto::MessageType>(kBizMessageType));
    payload->set_content(content);
    return send(proto::CID_SendMsg);
}

void SendBizMsgService::onComplete(std::shared_ptr<proto::SendMsgRequest>,
                                   std::shared_ptr<proto::SendMsgResponse>) {
    // Nobody hears of a business send's outcome.
}

}  // namespace parlo::service::im
