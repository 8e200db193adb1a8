#pragma once

#include <cstdint>
#include <list>

#include "parlo/export.h"

namespace parlo::handler {

// Changes of the friend list the SDK applied. Optional: without it the friend service is disabled.
// The three reserved operations only hold their places in the declaration order; the SDK never
// calls them.
class PARLO_API IFriendSyncHandler {
public:
    virtual ~IFriendSyncHandler() = default;

    virtual void OnFriendRemove(const std::list<uint32_t>& userIds) = 0;
    virtual void OnFriendAdd(const std::list<uint32_t>& userIds) = 0;
    virtual void OnFriendUpdate(const std::list<uint32_t>& userIds) = 0;
    virtual void reserved4() = 0;
    virtual void reserved5() = 0;
    virtual void reserved6() = 0;
};

}  // namespace parlo::handler
