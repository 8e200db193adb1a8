#pragma once

#include <cstdint>
#include <functional>

#include "parlo/handler/user_sync_handler.h"

namespace qel::pub {

// The requests a change of user information issues. The process's handler sends them to the
// user facade; tests record them.
struct UserFetchRequests {
    // IImUser::GetUserInfo: the signed-in user's own information.
    std::function<void()> ownInfo;
    // IImUser::GetPublicInfo(user number).
    std::function<void(std::uint32_t userNumber)> publicInfo;
};

// The bridge's handler of changes of user information, one per SDK start, handed to the SDK at
// start-up: it asks for each changed user again; the answers update the global data.
class UserSyncHandler : public parlo::handler::IUserSyncHandler {
public:
    UserSyncHandler();
    explicit UserSyncHandler(UserFetchRequests requests);

    void OnUserInfoChange(const std::list<uint32_t>& userIds) override;

private:
    UserFetchRequests requests_;
};

}  // namespace qel::pub
