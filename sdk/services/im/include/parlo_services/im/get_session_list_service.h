#pragma once

#include <cstdint>
#include <memory>
#include <proto/SessionListRequest.pb.h>
#include <proto/SessionListResponse.pb.h>

#include "parlo_services/base_service_protobuf.h"

namespace parlo::service::im {

// After a login: which conversations changed since a time. Their last messages and spans are
// stored, short syncs started, and both lists go to the notify handler. Started without a
// callback; a failed reply is asked again after EngineTimings::sessionListRetry.
class GetSessionListService
    : public BaseServiceProtobuf<proto::SessionListRequest, proto::SessionListResponse> {
public:
    std::uint32_t doService(std::uint64_t lastMsgTimestamp);
    void onComplete(std::shared_ptr<proto::SessionListRequest> request,
                    std::shared_ptr<proto::SessionListResponse> response) override;

private:
    // Applies the list asked from `askedFrom` and ends its pull (its resume point cleared).
    void applyReply(const proto::SessionListResponse& response, std::uint64_t askedFrom);
    // Asks again after the delay from a pool task, unless the request was cancelled, the account
    // went offline or the SDK shut down meanwhile.
    void retryLater(std::uint64_t lastMsgTimestamp);
};

}  // namespace parlo::service::im
