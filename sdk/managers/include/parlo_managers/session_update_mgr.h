#pragma once

#include <cstdint>
#include <parlo/types/message.h>

namespace parlo::manager {

// The newest time stamp of the recent-session list (table `session_update`), from which the next
// login asks for newer sessions. Holds no state; the session-list service calls it inside its
// own transaction, which keeps the read and the write together.
class SessionUpdateMgr {
public:
    virtual ~SessionUpdateMgr() = default;

    // Writes the time stamp when it is newer than every one stored so far.
    void set(std::uint32_t sessionId, types::SessionType sessionType, std::uint64_t updateTime);
    // 0 for an empty table.
    std::uint64_t getMaxUpdateTime();
    bool saveUpdateTime(std::uint32_t sessionId, types::SessionType sessionType, std::uint64_t updateTime);
};

extern SessionUpdateMgr sessionUpdateMgr;

}  // namespace parlo::manager
