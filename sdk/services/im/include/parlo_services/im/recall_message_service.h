#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <parlo/types/message.h>
#include <parlo/types/presence.h>
#include <proto/SendMsgRequest.pb.h>
#include <proto/SendMsgResponse.pb.h>
#include <string>

#include "parlo_services/base_service_protobuf.h"

namespace parlo::service::im {

// Asks the server to recall a locally stored message by its id; on acceptance the stored row
// becomes the recall notice in place. The server alone decides whether the recall is allowed.
class RecallMessageService : public BaseServiceProtobuf<proto::SendMsgRequest, proto::SendMsgResponse> {
public:
    std::uint32_t doService(const std::string& msgId);
    void onComplete(std::shared_ptr<proto::SendMsgRequest> request,
                    std::shared_ptr<proto::SendMsgResponse> response) override;

private:
    void onAttach(const std::string& msgId, types::DeviceType device, bool isPushNotify,
                  const std::string& pushText, const std::list<std::uint32_t>& userIds,
                  types::MessageType msgType);
    // Rewrites the recalled row as the notice, inside one transaction; false only when that
    // transaction's commit failed (the row keeps the message).
    bool storeRecall(const std::string& msgId);

    // The recalled message's time, carried from the attach step to the completion.
    std::int64_t timestamp = 0;
};

}  // namespace parlo::service::im
