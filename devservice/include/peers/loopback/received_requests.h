#pragma once

#include <cstdint>
#include <vector>

#include "peers/loopback/lc_service.h"

namespace loopback {

// The client's requests of `command` the service received (not their acknowledgements), decoded,
// in arrival order.
template <class Message>
std::vector<Message> received_requests(const LongConnectionService& lc, std::uint16_t command) {
    std::vector<Message> found;
    for (const auto& record : lc.records()) {
        Message request;
        if (record.direction == LcRecord::Direction::received && !record.response &&
            record.command == command && record.read(request))
            found.push_back(request);
    }
    return found;
}

}  // namespace loopback
