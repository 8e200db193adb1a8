#pragma once

#include <cstdint>

#include "interface/pub/recent_session_results.h"

namespace qel::pub {

// The change object of a recent session. For a session other than a chat (type 1 or 2) the
// notice centre names its business group or type; null, with its line, when it knows neither.
RecentSessionUpdateImpl* NewRecentSessionUpdate(uint32_t sessionId, uint32_t sessionType, int32_t option,
                                                const wchar_t* site);

// Applies a recent-session option to the global data: 1 pins the session, 2 unpins it, 3 marks
// its notices read and posts EVT_RECENT_SESSION_REMOVED, 4 deletes its notices; others nothing.
void ApplyRecentSessionOption(uint32_t sessionId, uint32_t sessionType, int32_t option);

// Every unread badge was cleared: posts EVT_SESSION_CLEAR_ALL_BADGE, then marks every notice read.
void ApplyClearAllBadges();

}  // namespace qel::pub
