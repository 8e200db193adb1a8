#pragma once

#include <cstdint>
#include <optional>

#include "parlo/types/presence.h"

namespace qel::pub {

// The presence values of the global data (0 online, 1-3 and 5 further present states, 4
// offline) for an SDK status, as each road into the global data converts it.

// The presence a login stores for the signed-in user when it shows offline.
int32_t LoginPresence(parlo::types::IMStatus status);
// The presence a login event and a re-login report (0 offline, 1 online ... as the SDK counts).
int32_t ToPresenceValue(parlo::types::IMStatus status);
// The presence of a pushed change; nothing for a status the SDK does not define.
std::optional<int32_t> PushedPresence(parlo::types::IMStatus status);

}  // namespace qel::pub
