#pragma once

#include <cstdint>
#include <parlo/types/message.h>

#include "parlo_services/base_service.h"

namespace parlo::service::im {

// The history sync request of the long connection, in its least form until the long
// connection's services are built: it logs its arguments and is refused (0), so the request
// centre files nothing that would never complete.
class GetSyncMsgService : public BaseService {
public:
    std::uint32_t doService(std::uint32_t reqid, std::uint32_t sessionId, types::SessionType sessionType,
                            std::uint64_t beginTime, std::uint64_t endTime, std::uint8_t count,
                            bool includeBegin, bool includeEnd);
};

}  // namespace parlo::service::im
