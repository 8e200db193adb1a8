#pragma once

#include <vector>

#include "parlo_tables/t_sync_info.h"

namespace parlo::manager {

// A conversation's ranges with one more span from the service merged in, as spans that never
// overlap: complete spans (every message stored) win over incomplete ones, spans of one kind
// that overlap or touch become one, and an incomplete span keeps only its parts outside every
// complete span. A zero-length span (a live message's time) cuts nothing. In begin order; the
// ids are not set.
std::vector<database::message::SyncInfo> disjointRanges(
    const std::vector<database::message::SyncInfo>& ranges, const database::message::SyncInfo& added);

// Writes `wanted` over the conversation's `stored` rows, reusing their ids in order; false when
// a write failed.
bool replaceStoredRanges(const std::vector<database::message::SyncInfo>& stored,
                         const std::vector<database::message::SyncInfo>& wanted);

}  // namespace parlo::manager
