#pragma once

// The conversation waiting on the service at a sign-in: 2,000 texts of user kPeer to the
// benchmark's user, 10 microseconds apart, and the session list naming it with the last of them.

#include <cstdint>
#include <peers/loopback/lc_service.h>

namespace bench {

constexpr int kOfflineMessages = 2000;
constexpr std::uint32_t kPeer = 9;

// The time of the i-th message (0 the oldest); offlineTime(kOfflineMessages) lies above them all.
std::uint64_t offlineTime(int i);

// Answers the session list and the history sync from the conversation.
void serveOfflineHistory(loopback::LongConnectionService& service);

}  // namespace bench
