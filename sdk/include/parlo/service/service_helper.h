#pragma once

#include <cstdint>

#include "parlo/export.h"

namespace parlo::service {

// Control of the SDK's pending requests and of its long connection.
class PARLO_API ServiceHelper {
public:
    ServiceHelper() = default;
    ServiceHelper(const ServiceHelper&) = default;
    ServiceHelper(ServiceHelper&&) = default;
    ServiceHelper& operator=(const ServiceHelper&);
    ServiceHelper& operator=(ServiceHelper&&);

    // Every pending request ends with 60002 "操作已取消" in place of its answer.
    static void CancelAllService();
    // The request `reqid` ends so; 0 reaches every pending request object.
    static void CancelService(std::uint32_t reqid);
    // Closes the long connection; pending requests stay.
    static void DisconnectLong();
};

}  // namespace parlo::service
