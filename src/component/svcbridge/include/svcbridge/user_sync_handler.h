#pragma once

#include "parlo/handler/user_sync_handler.h"

namespace qel::pub {

// The bridge's handler of changes of user information, one per process, handed to the SDK at start-up.
class UserSyncHandler : public parlo::handler::IUserSyncHandler {
public:
    void OnUserInfoChange(const std::list<uint32_t>& userIds) override;
};

}  // namespace qel::pub
