// The server's pushes: chat messages, presence, kick-outs, recent-session changes and the
// waiting-messages signal, with their acknowledgements and their reports to the application.
#include <google/protobuf/message_lite.h>
#include <proto/BaseDefine.pb.h>
#include <proto/ContactMaintain.pb.h>
#include <proto/KickoutNotify.pb.h>
#include <proto/KickoutResponse.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <proto/SendMsgResponse.pb.h>
#include <proto/UserStatusNotify.pb.h>
#include <proto/parse.h>
#include <vector>

#include "parlo/handler/notify_handler.h"
#include "parlo_base/account_mgr.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_message_convert/message_utils.h"
#include "parlo_message_convert/type_convertor.h"
#include "parlo_net/connection_services.h"
#include "parlo_net/de_pack.h"
#include "parlo_net/long_connector.h"
#include "parlo_net/net_handler.h"
#include "parlo_net/net_receiver.h"
#include "parlo_net/session_pack.h"

namespace parlo::network {
namespace {

using common::TypeConvertor;
using types::DeviceType;
using types::IMStatus;

constexpr int ackCode = 200;
constexpr int responseDirection = 1;
constexpr std::uint32_t bizNoticeType = 2000;
constexpr std::uint32_t offlineFlag = 2;

// Queues `report` for the application's notify handler on the IM-callback thread.
template <class Report>
void report(Report report) {
    connectionServices().callbackByIM([report = std::move(report)] {
        if (auto handler = connectionServices().notifyHandler()) report(*handler);
    });
}

// The message is parsed into `notice`; false when there is no body or it does not parse, logged
// under the handler's name `function`.
bool parseNotice(const NetReceiver::RawPackPtr& pack, google::protobuf::MessageLite& notice,
                 std::string_view function) {
    if (!pack->bodyBuffer) {
        PARLO_LOG_AS(log::error, function) << "bodyBuffer is nullptr!!!";
        return false;
    }
    if (!proto::ParseMessage(pack->bodyBuffer->data(), pack->bodyBuffer->size(), notice)) {
        PARLO_LOG_AS(log::error, function) << "ParseFromArray failed.  cmd: " << pack->cmd;
        return false;
    }
    return true;
}

// The 4-bit states of device kinds 1, 2 and 4 in a presence word, without this client's own kind.
std::vector<std::pair<DeviceType, IMStatus>> otherDevices(std::uint32_t word) {
    std::vector<std::pair<DeviceType, IMStatus>> devices;
    const int own = common::Utils::getDeviceType();
    for (const auto& [kind, shift] : {std::pair{1, 0}, std::pair{2, 4}, std::pair{4, 8}})
        if (kind != own)
            devices.emplace_back(static_cast<DeviceType>(kind),
                                 static_cast<IMStatus>((word >> shift) & 0xfu));
    return devices;
}

const char* contactOptionName(int option) {
    switch (option) {
        case 1:
            return ", option: ContactOption_FixStick";
        case 2:
            return ", option: ContactOption_UndoFixStick";
        case 3:
            return ", option: ContactOption_ClearBadge";
        case 4:
            return ", option: ContactOption_RemoveContact";
        default:
            return nullptr;
    }
}

}  // namespace

template <class Response>
void NetReceiver::doSendACK(const std::shared_ptr<Response>& response, int cmdid, int code) {
    response->mutable_base_response()->set_code(static_cast<std::uint32_t>(code));
    auto pack = std::make_shared<SessionPack>(nullptr);
    pack->setRequestToByteArrayHandler(
        [response](SessionPack::Bytes& out) { DEPack::appendMessage(*response, out); });
    pack->cmdid = static_cast<std::uint32_t>(cmdid);
    pack->requestType = responseDirection;
    DEPack::Bytes packet;
    if (!DEPack::EncodePack(pack, packet)) {
        PARLO_LOGE << "response sesionpack EncodePack error!! resp=" << response->GetTypeName()
                   << ", cid=" << cmdid << ", code=" << code;
        return;
    }
    longConnector.sendPack(pack, packet);
}

void NetReceiver::onReceivedNotifyPack(const RawPackPtr& pack) {
    switch (pack->cmd) {
        case proto::CID_ContactMaintain:
            PARLO_LOGI << "CID_ContactMaintain this is servier notify message.";
            onContactMaintainNotify(pack);
            break;
        case proto::CID_NewMsgNotify: {
            PARLO_LOGI << "CID_NotifyHasMsg this is servier notify message.";
            auto reply = std::make_shared<SessionPack>(nullptr);
            reply->cmdid = proto::CID_NewMsgNotify;
            reply->requestType = responseDirection;
            DEPack::Bytes packet;
            if (DEPack::EncodePack(reply, packet)) longConnector.sendPack(reply, packet);
            break;
        }
        case proto::CID_UserStatusNotify:
            onUserStatusNotify(pack);
            break;
        case proto::CID_KickoutNotify:
            PARLO_LOGI << "CID_KickoutNotify this is servier notify message.";
            onKickoutNotify(pack);
            break;
        default:
            PARLO_LOGE << "unknwon cmd: " << pack->cmd << ", value: " << pack->cmd;
    }
}

void NetReceiver::onNewMessages(MessageList& messages) {
    const auto ownId = static_cast<std::uint32_t>(manager::accountMgr.getUserId());
    for (const auto& body : messages) {
        const proto::MsgPayload& payload = body->request->payload();
        auto ack = std::make_shared<proto::SendMsgResponse>();
        ack->set_msg_id(payload.msg_id());
        const bool toReceiver = common::MessageUtils::GetSessionType(payload) == types::SessionType::Group ||
                                payload.from().id() == ownId;
        if (!toReceiver)
            *ack->mutable_session() = payload.from();
        else if (payload.to_size() > 0)
            *ack->mutable_session() = payload.to(0);
        doSendACK(ack, proto::CID_SendMsg, ackCode);
    }
    connectionServices().filterBizMessages(messages);

    std::list<types::MessageItem> delivery;
    for (const auto& body : messages) {
        const proto::MsgPayload& payload = body->request->payload();
        types::MessageItem item = TypeConvertor::From(payload, false);
        item.msgTime = body->timestamp;
        PARLO_LOGI << "msgid: " << item.msgId << ", messageType: " << static_cast<int>(item.messageType)
                   << ", senderId: " << item.senderId << ", sessionId: " << item.sessionId
                   << ", sessionType: " << static_cast<int>(item.sessionType)
                   << ", isReceipt: " << body->isReceipt << ", isOffline: " << item.isOffline
                   << ", timestamp: " << item.msgTime;
        if (static_cast<std::uint32_t>(payload.msg_type()) != bizNoticeType &&
            (payload.flags() & offlineFlag) == 0 && payload.from().id() != ownId)
            connectionServices().setStatusByRecvMsg(
                payload.from().id(), static_cast<DeviceType>(payload.from().device_type()), IMStatus::Online);
        delivery.push_back(std::move(item));
    }
    if (delivery.empty()) return;
    report([delivery = std::move(delivery)](handler::INotifyHandler& handler) {
        handler.OnReceivedMessages(delivery);
    });
}

void NetReceiver::onKickoutNotify(const RawPackPtr& pack) {
    PARLO_FUNCTION_TRACER();
    auto notice = std::make_shared<proto::KickoutNotify>();
    if (!parseNotice(pack, *notice, PARLO_FUNCTION_NAME())) return;
    const std::int32_t ownDevice = manager::accountMgr.getDeviceType();
    if ((notice->device_type() & static_cast<std::uint32_t>(ownDevice)) == 0) {
        PARLO_LOGE << "kickout device type not equal to current device type. kickout device value: "
                   << notice->device_type() << ", current device value: " << ownDevice;
        return;
    }
    PARLO_LOGI << "kickout code: " << notice->code() << ", desc: " << notice->desc()
               << ", time: " << notice->time();
    // Acknowledged before the reset, which drops the session key the acknowledgement is
    // encrypted with.
    doSendACK(std::make_shared<proto::KickoutResponse>(), pack->cmd, ackCode);
    manager::accountMgr.reset(true);
    report([notice](handler::INotifyHandler& handler) {
        handler.OnKickout(notice->code(), static_cast<std::int64_t>(notice->time()),
                          static_cast<DeviceType>(notice->user().device_type()),
                          common::Utils::UTF8ToUnicode(notice->desc()));
    });
    netHandler.stopProcess();
}

void NetReceiver::onUserStatusNotify(const RawPackPtr& pack) {
    proto::UserStatusNotify notice;
    if (!parseNotice(pack, notice, PARLO_FUNCTION_NAME())) return;
    const int count = notice.status_list_size();
    if (count % 2 != 0) {
        PARLO_LOGE << "status list " << count << " % 2 != 0";
        return;
    }
    const auto ownId = static_cast<std::uint32_t>(manager::accountMgr.getUserId());
    std::list<types::UserStatus> statuses;
    for (int i = 0; i < count; i += 2) {
        const std::uint32_t userId = notice.status_list(i);
        const std::uint32_t word = notice.status_list(i + 1);
        if (userId == ownId) {
            onDeviceStatusNotify(connectionServices().getUserStatus(userId), word);
        } else {
            const types::UserStatus status = TypeConvertor::From(userId, word);
            PARLO_LOGI << " userId=" << userId << ","
                       << " userStatus=" << word << ","
                       << " (int)status.deviceType=" << static_cast<int>(status.deviceType) << ","
                       << " (int)status.status=" << static_cast<int>(status.status) << ",";
            statuses.push_back(status);
        }
        connectionServices().setUserStatus(userId, word);
    }
    if (statuses.empty()) return;
    report([statuses = std::move(statuses)](handler::INotifyHandler& handler) {
        handler.OnUserStatusUpdate(statuses);
    });
}

void NetReceiver::onDeviceStatusNotify(std::uint32_t oldStatus, std::uint32_t newStatus) {
    PARLO_LOGI << " oldStatus=" << oldStatus << ","
               << " newStatus=" << newStatus << ",";
    if (oldStatus == newStatus) return;
    const auto before = otherDevices(oldStatus);
    const auto after = otherDevices(newStatus);
    if (before.size() != after.size()) PARLO_LOGE << "my device status parsing error!!!";
    for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i) {
        if (after[i].second == before[i].second) continue;
        report([device = after[i]](handler::INotifyHandler& handler) {
            handler.OnDeviceStatusUpdate(device.first, device.second);
        });
    }
}

void NetReceiver::onContactMaintainNotify(const RawPackPtr& pack) {
    PARLO_FUNCTION_TRACER();
    proto::ContactMaintain notice;
    if (!parseNotice(pack, notice, PARLO_FUNCTION_NAME())) return;
    const int option = static_cast<int>(notice.option());
    const std::uint32_t sessionId = notice.session_id();
    const std::uint32_t sessionType = notice.session_type();
    const char* name = contactOptionName(option);
    if (option == 0) {
        PARLO_LOGE << "option is unknown!!"
                   << "cmd: " << pack->cmd << ", sesionId: " << sessionId << ", sessionType: " << sessionType;
        return;
    }
    if (!name) {
        PARLO_LOGE << "option is unknown!! option: " << option << ", cmd: " << pack->cmd
                   << ", sesionId: " << sessionId << ", sessionType: " << sessionType;
        return;
    }
    PARLO_LOGI << "cmd: " << pack->cmd << ", sesionId: " << sessionId << ", sessionType: " << sessionType
               << name;
    doSendACK(std::make_shared<proto::ContactMaintainRes>(), pack->cmd, ackCode);
    const types::RecentSessionOption recent = TypeConvertor::From(notice.option());
    report([sessionId, sessionType, recent](handler::INotifyHandler& handler) {
        if (sessionId == 0 && sessionType == 0 && recent == types::RecentSessionOption::ClearBadge)
            handler.OnSessionClearAllBadge();
        else
            handler.OnRecentSessionUpdate(sessionId, sessionType, recent);
    });
}

}  // namespace parlo::network
