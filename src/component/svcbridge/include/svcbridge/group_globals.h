#pragma once

#include <cstdint>

#include "interface/ipemo_op.h"

namespace qel::pub {

// The global data the group facade and its handlers use, reached through the module's table of
// managers. Registration may have got neither manager: then the tribe manager is null and the
// signed-in user number 0.
qel::glb::itribe_mgr* tribeManager();
std::uint32_t signedInUserNumber();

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
