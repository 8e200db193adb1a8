#pragma once

// The recent-session list: its entries, its pinned sessions and the operations on an entry.

#include <cstdint>
#include <memory>
#include <parlo/types/message.h>

namespace parlo::types {

// Same numbers as the long connection's contact options.
enum class RecentSessionOption : int32_t {
    Unknown = 0,
    FixStick = 1,
    UndoFixStick = 2,
    ClearBadge = 3,  // with session 0 of type 0: every session's badge
    RemoveContact = 4,
};

struct RecentSessionInfo {
    uint32_t unreadCount = 0;
    std::shared_ptr<MessageItem> message;  // last message; null when the entry carries none
    uint64_t timeStamp = 0;
    uint32_t syncType = 0;     // 1 when the server's sync flag is false or absent
    uint32_t sessionType = 0;  // a SessionType value
    uint32_t sessionId = 0;
    uint64_t extraValue = 0;                 // carried as received, never interpreted
    std::shared_ptr<MessageItem> atMessage;  // last message mentioning the user; may be null
};

struct FixStickInfo {
    uint32_t sessionId = 0;
    uint32_t sessionType = 0;
    uint64_t stickTime = 0;
};

}  // namespace parlo::types
