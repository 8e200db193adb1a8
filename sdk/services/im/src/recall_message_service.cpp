#include "parlo_services/im/recall_message_service.h"

#include <exception>
#include <parlo/service/result/message_results.h>
#include <proto/BaseDefine.pb.h>
#include <proto/RecallMessage.pb.h>

#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_managers/chat_message_mgr.h"
#include "parlo_message_convert/type_convertor.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_services/task_pool_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_message.h"
#include "parlo_tables/t_message.h"
#include "parlo_tables/uint64.h"
#include "sent_message_row.h"

namespace parlo::service::im {
namespace {

constexpr std::uint32_t kMissing = 60200;
constexpr const char* kMissingText = "撤回的消息ID不存在";

std::int64_t capped(std::uint64_t time) {
    return common::Uint64(time).bound();
}

}  // namespace

std::uint32_t RecallMessageService::doService(const std::string& msgId) {
    PARLO_LOGI << " reqid=" << reqid << ", msgId=" << msgId;
    auto self = std::static_pointer_cast<RecallMessageService>(shared_from_this());
    manager::taskPoolMgr.postTask([self, msgId] {
        self->onAttach(msgId, types::DeviceType::Unknown, false, "", {}, types::MessageType::MSG_TYPE_RECALL);
    });
    return reqid;
}

void RecallMessageService::onAttach(const std::string& msgId, types::DeviceType device, bool,
                                    const std::string& pushText, const std::list<std::uint32_t>&,
                                    types::MessageType msgType) {
    createSessionPack(0);
    const auto stored = database::message::TMessage::getInstance()->queryMessage(msgId);
    if (!stored) {
        PARLO_LOGE << "recalled message is not stored. msgId=" << msgId;
        response = std::make_shared<proto::SendMsgResponse>();
        response->set_msg_id(msgId);
        response->mutable_base_response()->set_code(kMissing);
        response->mutable_base_response()->set_message(kMissingText);
        onComplete(request, response);
        // No pack completes for this request, so it withdraws itself once the result is queued.
        manager::serviceCenterMgr.remove(reqid);
        dropUnsentPack();
        return;
    }
    auto* payload = request->mutable_payload();
    payload->set_msg_id(msgId);
    auto* receiver = payload->add_to();
    receiver->set_id(stored->sessionId);
    if (device != types::DeviceType::Unknown) receiver->set_device_type(common::TypeConvertor::From(device));
    receiver->set_session_type(static_cast<std::uint32_t>(stored->sessionType));
    payload->mutable_from();
    payload->set_push_text(pushText);
    payload->set_msg_type(common::TypeConvertor::From(msgType));
    timestamp = capped(stored->msgTime);
    send(proto::CID_SendMsg);
}

void RecallMessageService::onComplete(std::shared_ptr<proto::SendMsgRequest> sent,
                                      std::shared_ptr<proto::SendMsgResponse> reply) {
    try {
        const auto& base = reply ? reply->base_response() : proto::BaseResponse::default_instance();
        PARLO_LOGD << "RecallMessageService"
                   << " is complete. reqid: " << reqid << ", code: " << base.code()
                   << ", message: " << base.message();
        auto result = std::make_shared<result::RecallMessageResult>();
        const bool hasPayload = sent && sent->has_payload();
        const bool stored = !(base.code() == 200 && hasPayload) || storeRecall(sent->payload().msg_id());
        result->resultcode = static_cast<int>(base.code());
        result->resultmsg = common::Utils::toUnicode(base.message());
        if (!stored) manager::HandlerMgr::markNotStored(reqid, *result);
        result->msgId = common::Utils::toUnicode(hasPayload ? sent->payload().msg_id()
                                                            : (reply ? reply->msg_id() : std::string()));
        manager::handlerMgr.callbackByIM(reqid, result);
    } catch (const std::exception& e) {
        PARLO_LOGE << "exception. " << e.what();
    }
}

bool RecallMessageService::storeRecall(const std::string& msgId) {
    try {
        auto row = sentMessageRow(request->payload(), 0, static_cast<std::uint64_t>(timestamp));
        database::AutoTransaction transaction(database::message::DBMessage::getInstance());
        const auto recalled = manager::chatMessageMgr.queryMessage(msgId.c_str());
        if (!recalled) {
            PARLO_LOGE << "Query the original message fail."
                       << " message.msgId=" << msgId;
            return true;
        }
        proto::RecallMessage notice;
        notice.set_msg_time(recalled->msgTime);
        if (!notice.SerializeToString(&row.msgContent))
            PARLO_LOGE << "SerializeToString fail."
                       << " message.content=" << row.msgContent.size();
        if (!manager::chatMessageMgr.updateMessage(row, manager::SyncInfoType::OnlineMessage))
            PARLO_LOGE << "updateMessage message failed. msgid: " << msgId << ", reqid: " << reqid;
        // A transaction that did not begin left the update to commit on its own.
        return !transaction.isActive() || transaction.commit();
    } catch (const std::exception& e) {
        PARLO_LOGE << "std::exception " << e.what();
    }
    return true;
}

}  // namespace parlo::service::im
