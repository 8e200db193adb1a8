#pragma once

#include <cstdint>
#include <functional>

namespace qel::pub {

// The requests a login and a reconnection start, answered by their own handlers. The process's
// table sends them through the facades; tests put recording functions in their place and put
// the table back afterwards.
struct LoginRequests {
    // IImUser::GetUserInfo: the signed-in user's own information.
    std::function<void()> ownInfo;
    // IConfig::GetConfigsNoLogin, the configuration a re-login refreshes first.
    std::function<void()> configsBeforeLogin;
    // IConfig::GetConfigs.
    std::function<void()> configs;
    // IImGroup::GetUserGroups.
    std::function<void()> userGroups;
    // IImFriend::GetFriends.
    std::function<void()> friends;
    // IImEnt::CanCreateEnter.
    std::function<void()> canCreateEnter;
    // IImAuth::Authentication with a presence of the global data: the silent re-login.
    std::function<void(int32_t presence)> authenticate;
};

// The facades' table.
LoginRequests FacadeLoginRequests();
// The table in force, the facades' until a test replaces it.
LoginRequests& loginRequests();

}  // namespace qel::pub
