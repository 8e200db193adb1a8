#pragma once

#include <cstdint>
#include <memory>

#include "parlo_services/base_service_request.h"

namespace parlo::service::im {

// The long connection's heartbeat: one object for the SDK's life, one bodiless pack per beat,
// sent without the send check (a heartbeat needs neither a login nor a status) and never filed
// with the request centre. A beat that fails closes the connection, whose reconnect takes over.
class NetKeepAlive : public BaseServiceRequest {
public:
    // Sends one heartbeat; the object's own id, the same for every beat.
    std::uint32_t sendKeepAlive();

    void onRequestToByteArray(Bytes&) override {}
    // A reply body is never read.
    bool onResponseFromByteArray(std::shared_ptr<Bytes>) override { return true; }
    void onCompleted(const network::PackResultArgs& result) override;
};

}  // namespace parlo::service::im
