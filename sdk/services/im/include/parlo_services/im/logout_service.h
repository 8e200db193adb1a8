#pragma once

#include <cstdint>
#include <memory>
#include <proto/LogoutRequest.pb.h>
#include <proto/LogoutResponse.pb.h>

#include "parlo_services/base_service_protobuf.h"

namespace parlo::service::im {

// Tells the server that the user logs out, then logs the account out locally whatever the
// answer: last user cleared, processing stopped, account reset, databases closed.
class LogoutService : public BaseServiceProtobuf<proto::LogoutRequest, proto::LogoutResponse> {
public:
    std::uint32_t doService();
    void onComplete(std::shared_ptr<proto::LogoutRequest> request,
                    std::shared_ptr<proto::LogoutResponse> response) override;
};

}  // namespace parlo::service::im
