#pragma once

#include <cstdint>
#include <memory>
#include <parlo/types/presence.h>
#include <proto/ChangeStatusRequest.pb.h>
#include <proto/ChangeStatusResponse.pb.h>
#include <proto/GetStatusRequest.pb.h>
#include <proto/GetStatusResponse.pb.h>

#include "parlo_services/base_service_protobuf.h"

namespace parlo::service::im {

// The own presence asked for by a login or a status change is one of 0..4; any other value is
// refused with RESULT_DATA_ERROR and this text before anything is sent or stored.
inline constexpr char unknownStatusText[] = "unknown status.";
// False, logged, for a presence outside 0..4.
bool isKnownStatus(types::IMStatus status);

// Sets the user's own presence. A change the server accepts becomes the account's status; a
// change to offline stops the long connection and clears the session whatever the answer; an
// unknown presence is refused.
class ChangeStatusService
    : public BaseServiceProtobuf<proto::ChangeStatusRequest, proto::ChangeStatusResponse> {
public:
    std::uint32_t doService(types::IMStatus status);
    void onComplete(std::shared_ptr<proto::ChangeStatusRequest> request,
                    std::shared_ptr<proto::ChangeStatusResponse> response) override;

private:
    // A change to offline, whatever its outcome, stops the processing thread and clears the session.
    void endIfOffline() const;

    types::IMStatus status = types::IMStatus::Offline;
};

// The presence of every device the user is logged in on; changes no local state.
class GetDeviceStatus : public BaseServiceProtobuf<proto::GetDevStatusRequest, proto::GetDevStatusResponse> {
public:
    std::uint32_t doService();
    void onComplete(std::shared_ptr<proto::GetDevStatusRequest> request,
                    std::shared_ptr<proto::GetDevStatusResponse> response) override;
};

}  // namespace parlo::service::im
