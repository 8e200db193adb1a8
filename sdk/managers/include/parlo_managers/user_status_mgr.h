#pragma once

#include <chrono>
#include <cstdint>
#include <list>
#include <mutex>
#include <parlo/types/presence.h>
#include <unordered_map>

#include "winport/clock.h"

namespace parlo::manager {

// Other users' presence: the presence word the server last sent per user, and a deadline per
// user shown present because a message from them just arrived. When the deadline passes the
// user's presence from the server word is reported again. Reports go to the application's notify
// handler on a pool worker, never under the manager's lock. Deadlines read winport::clock().
class UserStatusMgr {
public:
    static constexpr std::chrono::seconds kMessagePresenceTime{180};

    void setStatusByRecvMsg(std::uint32_t uid, int device, int status);
    void notifyChangeStatus(std::uint32_t uid, int device, int status);
    // Stores the server's word and ends the user's message-derived presence; reports nothing.
    void setStatus(std::uint32_t uid, std::uint32_t presenceWord);
    // 0 for a user without a word.
    std::uint32_t getStatus(std::uint32_t uid);
    // {uid, 0, 0} for a user without a word.
    types::UserStatus getUserStatus(std::uint32_t uid);
    // Reports and removes the deadlines that have passed; always 0.
    int checkExpiredStatus();
    void clear();
    // The logged-in user's other devices in the word: kinds 1, 2 and 4 but this client's own.
    static std::list<types::UserStatus> getDevicesStatus(std::uint32_t presenceWord);

private:
    std::unordered_map<std::uint32_t, std::uint32_t> presenceWords_;
    std::unordered_map<std::uint32_t, winport::Clock::steady_time> deadlines_;
    std::recursive_mutex mutex_;
};

extern UserStatusMgr userStatusMgr;

}  // namespace parlo::manager
