#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <parlo/types/presence.h>
#include <proto/GetStatusRequest.pb.h>
#include <proto/GetStatusResponse.pb.h>
#include <proto/KickoutNotify.pb.h>
#include <proto/KickoutResponse.pb.h>

#include "parlo_services/base_service_protobuf.h"

namespace parlo::service::im {

// Forces another device of the signed-in user off the service; no local state changes.
class KickoutDeviceService : public BaseServiceProtobuf<proto::KickoutNotify, proto::KickoutResponse> {
public:
    std::uint32_t doService(types::DeviceType device);
    void onComplete(std::shared_ptr<proto::KickoutNotify> request,
                    std::shared_ptr<proto::KickoutResponse> response) override;
};

// The presence of a list of users, one record per user the server names; the presence cache is
// not touched.
class GetUserStatusService : public BaseServiceProtobuf<proto::GetStatusRequest, proto::GetStatusResponse> {
public:
    std::uint32_t doService(const std::list<std::uint32_t>& userIds);
    void onComplete(std::shared_ptr<proto::GetStatusRequest> request,
                    std::shared_ptr<proto::GetStatusResponse> response) override;
};

}  // namespace parlo::service::im
