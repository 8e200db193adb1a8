#pragma once

#include <cstdint>

#include "parlo/export.h"
#include "parlo/service/callback.h"
#include "parlo/service/result/base_result.h"
#include "parlo/types/session.h"

namespace parlo::service {

// The recent sessions kept by the service. Each call returns a request id (0 when refused) and
// answers once on the SDK's IM-callback thread.
class PARLO_API Session {
public:
    Session() = default;
    Session(const Session&) = default;
    Session(Session&&) = default;
    Session& operator=(const Session&);
    Session& operator=(Session&&);

    static std::uint32_t RecentSessionMaintain(std::uint32_t sessionId, std::uint32_t sessionType,
                                               types::RecentSessionOption option,
                                               result::ResultCallback<result::BaseResult> callback);
    // The same request as RecentSessionMaintain(0, 0, ClearBadge, callback).
    static std::uint32_t SessionClearAllBadge(result::ResultCallback<result::BaseResult> callback);
};

}  // namespace parlo::service
