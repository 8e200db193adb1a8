#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "parlo/types/user.h"
#include "parlo_tables/contact_rpc.h"

namespace parlo::manager {

// Other users' public profiles in the contacts database and the user module's version sync.
// Holds nothing in memory. A stored `update_time` of 0 sends the next read to the server.
class UserMgr {
public:
    virtual ~UserMgr() = default;

    // One transaction that commits also after failures: stored records stay. False when any
    // record failed.
    bool saveUserPublicInfos(const std::vector<database::user::user_rpc::UserPublicInfo>& infos);
    // Runs in the caller's transaction. Only a complete record (all four optional fields) makes
    // the row fresh; an incomplete one leaves a new row stale and a stored row's time as it was.
    bool saveUserPublicInfo(const database::user::user_rpc::UserPublicInfo& info);
    // False, with update time 0, when the user has no row.
    bool getUserPublicInfo(std::uint32_t userId, types::UserPublicInfo& info, std::uint64_t& updateTime);
    // Marks every user of the pending fulls and updates for a new pull; leaves the records.
    bool startSyncLatestVersion();

private:
    static bool markForPull(const std::set<std::uint32_t>& userIds);
};

extern UserMgr userMgr;

}  // namespace parlo::manager
