#pragma once

#include <cstdint>

#include "interface/ipemo_op.h"

namespace qel::glb {

// The presence to restore after a reconnection is a plain field of the presence manager that the
// SDK's threads and the UI thread share, so it is read and written under the manager's own lock
// (the manager's operations take a presence lock of their own, never this one).
inline int32_t read_presence_to_restore(iuser_status_mgr& statuses) {
    statuses.lock();
    kx::interface_lock guard(&statuses);
    return statuses.presence_to_restore;
}

inline void keep_presence_to_restore(iuser_status_mgr& statuses, int32_t presence) {
    statuses.lock();
    kx::interface_lock guard(&statuses);
    statuses.presence_to_restore = presence;
}

}  // namespace qel::glb
