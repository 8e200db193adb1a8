#pragma once

#include <cstdint>
#include <functional>

#include "parlo/handler/friend_sync_handler.h"

namespace qel::pub {

// The bridge's handler of friend list changes, one per SDK start, handed to the SDK at start-up.
class FriendSyncHandler : public parlo::handler::IFriendSyncHandler {
public:
    // Asks for one friend's card; the process's handler uses the friend facade's GetFriendInfo,
    // tests record the numbers.
    using FetchFriend = std::function<void(std::uint32_t friendNumber)>;

    FriendSyncHandler();
    explicit FriendSyncHandler(FetchFriend fetchFriend);

    // Each friend leaves the friend list (with what it showed only to friends) and 21242 is posted.
    void OnFriendRemove(const std::list<uint32_t>& userIds) override;
    // 21210 per friend; the friend's card arrives with the next change or fetch.
    void OnFriendAdd(const std::list<uint32_t>& userIds) override;
    // Asks for each friend's card; the answer updates the friend list.
    void OnFriendUpdate(const std::list<uint32_t>& userIds) override;
    // Never called by the SDK: each raises std::logic_error.
    void reserved4() override;
    void reserved5() override;
    void reserved6() override;

private:
    FetchFriend fetchFriend_;
};

}  // namespace qel::pub
