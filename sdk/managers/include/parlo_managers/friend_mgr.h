#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "parlo/types/user.h"
#include "parlo_tables/contact_rpc.h"

namespace parlo::manager {

// The user's friends in the contacts database (friend rows and the friends' user rows) and the
// friend module's version sync. Holds nothing in memory.
class FriendMgr {
public:
    virtual ~FriendMgr() = default;

    // Every friend row, completed with the user fields.
    bool getFriends(std::list<types::FriendInfo>& friends);
    // False only on an SQL error; a friend without a row counts as removed.
    bool removeFriend(std::uint32_t friendId);
    bool isFriend(std::uint32_t userId);
    // All or nothing, in one transaction; `isClear` first drops every friend row.
    bool saveFriends(const std::vector<database::user::friend_rpc::FriendInfo>& friends, bool isClear);
    // Applies the friend module's pending records and reports the module's status (after the
    // transaction: a status of 2 replays notices that write the database).
    bool startSyncLatestVersion();

private:
    static bool saveFriendRow(const database::user::friend_rpc::FriendInfo& info, std::uint64_t now);
    static bool saveFriendUser(const database::user::friend_rpc::FriendInfo& info, std::uint64_t now);
};

extern FriendMgr friendMgr;

}  // namespace parlo::manager
