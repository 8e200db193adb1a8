#pragma once

#include <cstdint>
#include <memory>
#include <parlo/types/session.h>
#include <proto/ContactMaintain.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <proto/SendMsgResponse.pb.h>
#include <proto/SubPushRequest.pb.h>
#include <proto/SubPushResponse.pb.h>
#include <string>

#include "parlo_services/base_service_protobuf.h"

namespace parlo::service::im {

// One change of the server's recent-session list (pin, unpin, clear badge, remove). An accepted
// change advances the local session-update time, so the next session list starts after it.
class RecentSessionMaintainService
    : public BaseServiceProtobuf<proto::ContactMaintain, proto::ContactMaintainRes> {
public:
    std::uint32_t doService(std::uint32_t sessionId, std::uint32_t sessionType,
                            types::RecentSessionOption option);
    void onComplete(std::shared_ptr<proto::ContactMaintain> request,
                    std::shared_ptr<proto::ContactMaintainRes> response) override;
};

// Whether, and through which channel, the account wants mobile push notifications.
class SubscriberPushService : public BaseServiceProtobuf<proto::SubPushRequest, proto::SubPushResponse> {
public:
    // A cancellation names only `subscribe` (false); the rest are the values it is sent with.
    std::uint32_t doService(bool subscribe, std::uint32_t type = 3, const std::string& token = {},
                            const std::string& alias = {}, const std::string& channel_group_key = {},
                            const std::string& voip_token = {}, const std::string& packageName = {},
                            bool pushDetail = false, std::uint32_t muteBegin = 0, std::uint32_t muteEnd = 0,
                            bool muteWhwnPcOnline = false, bool repeatNotify = false);
    void onComplete(std::shared_ptr<proto::SubPushRequest> request,
                    std::shared_ptr<proto::SubPushResponse> response) override;
};

// A bare message to a business channel: the caller's id and encoded body, sent unchecked; the
// reply is dropped and nothing is stored.
class SendBizMsgService : public BaseServiceProtobuf<proto::SendMsgRequest, proto::SendMsgResponse> {
public:
    std::uint32_t doService(const std::string& msgId, std::uint32_t sessionId, std::uint32_t sessionType,
                            const std::string& content);
    void onComplete(std::shared_ptr<proto::SendMsgRequest> request,
                    std::shared_ptr<proto::SendMsgResponse> response) override;
};

}  // namespace parlo::service::im
