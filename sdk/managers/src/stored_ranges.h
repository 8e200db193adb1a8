#pragma once

#include <cstdint>
#include <parlo/types/message.h>
#include <vector>

#include "parlo_tables/t_sync_info.h"

namespace parlo::manager {

// A conversation's ranges in begin order, their times read through the saturating conversion.
std::vector<database::message::SyncInfo> readStoredRanges(std::uint32_t sessionId,
                                                          types::SessionType sessionType);

}  // namespace parlo::manager
