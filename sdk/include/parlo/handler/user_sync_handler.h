#pragma once

#include <cstdint>
#include <list>

#include "parlo/export.h"

namespace parlo::handler {

// Changes of user information the SDK applied. Optional: without it the user service is disabled.
class PARLO_API IUserSyncHandler {
public:
    virtual ~IUserSyncHandler() = default;

    virtual void OnUserInfoChange(const std::list<uint32_t>& userIds) = 0;
};

}  // namespace parlo::handler
