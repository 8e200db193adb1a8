#pragma once

#include "parlo/handler/friend_sync_handler.h"

namespace qel::pub {

// The bridge's handler of friend list changes, one per process, handed to the SDK at start-up.
class FriendSyncHandler : public parlo::handler::IFriendSyncHandler {
public:
    void OnFriendRemove(const std::list<uint32_t>& userIds) override;
    void OnFriendAdd(const std::list<uint32_t>& userIds) override;
    void OnFriendUpdate(const std::list<uint32_t>& userIds) override;
    void reserved4() override;
    void reserved5() override;
    void reserved6() override;
};

}  // namespace qel::pub
