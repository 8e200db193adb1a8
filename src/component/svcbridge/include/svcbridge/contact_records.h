#pragma once

// What the friend and user handlers share of the global data: the managers they write, the
// signed-in user's number and the record of one user they fill before handing it back.

#include <cstdint>

#include "interface/interface_base.h"
#include "interface/ipemo_op.h"
#include "svcbridge/global_managers.h"

namespace qel::pub {

// A copy of the cached record of `userNumber` or, when none is cached and `makeWhenMissing`, a
// new empty record; the caller's one reference. Empty when neither can be had.
kx::iface_holder<qel::glb::iuser_info> userRecordFor(std::uint32_t userNumber, bool makeWhenMissing = true);

// Drops a friend from the friend list and empties what the user shows only to friends (mobile,
// e-mail, home telephone, birthday) in the cached record.
void removeFriendLocally(std::uint32_t friendNumber);

// Runs `change` on the signed-in user's record under the user manager's lock; nothing without
// a user manager or record.
template <class Change>
void changeOwnRecord(Change change) {
    qel::glb::iuser_mgr* users = userManager();
    if (!users) return;
    users->lock();
    kx::interface_lock guard(users);
    if (users->user) change(*users->user, *users);
}

}  // namespace qel::pub
