#pragma once

#include <cstdint>

#include "interface/ipemo_op.h"
#include "svcbridge/global_managers.h"

namespace qel::pub {

// Runs `use` on the cached record of `groupNumber` under the tribe manager's lock; false, and
// `use` not run, when the group is not cached or there is no tribe manager.
template <class Use>
bool withCachedGroup(std::uint32_t groupNumber, Use use) {
    qel::glb::itribe_mgr* tribes = tribeManager();
    if (!tribes) return false;
    tribes->lock();
    qel::glb::itribe_info* group = tribes->find_tribe(groupNumber);
    if (group) use(*group);
    tribes->unlock();
    return group != nullptr;
}

}  // namespace qel::pub
