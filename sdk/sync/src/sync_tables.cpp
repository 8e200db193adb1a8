#include "parlo_sync/sync_base.h"

// The key tables of the four modules: each inserts its events, in table order, each object made
// right before its pair goes in. The events join their tables with their features.

namespace parlo::manager::sync {

void SyncBase::addEnterEvents(SyncMap& /*map*/) {}

}  // namespace parlo::manager::sync
