#pragma once

#include <cstdint>
#include <list>

#include "parlo/export.h"
#include "parlo/service/callback.h"
#include "parlo/service/result/account_results.h"
#include "parlo/service/result/base_result.h"
#include "parlo/types/presence.h"

namespace parlo::service {

// The own presence and the presence of users and of the account's devices. Each call returns a
// request id (0 when refused) and answers once on the SDK's IM-callback thread.
class PARLO_API Status {
public:
    Status() = default;
    Status(const Status&) = default;
    Status(Status&&) = default;
    Status& operator=(const Status&);
    Status& operator=(Status&&);

    // Offline ends the long connection's processing and the session, whatever the answer.
    static std::uint32_t ChangeStatus(types::IMStatus status,
                                      result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t GetDeviceStatus(result::ResultCallback<result::DeviceStatusResult> callback);
    static std::uint32_t GetUserStatus(std::uint32_t userId,
                                       result::ResultCallback<result::UserStatusResult> callback);
    // The ids go out in the caller's order; the same ids in another order are the same request.
    static std::uint32_t GetUsersStatus(const std::list<std::uint32_t>& userIds,
                                        result::ResultCallback<result::UserStatusResult> callback);
};

}  // namespace parlo::service
