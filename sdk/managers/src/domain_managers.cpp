/*
 * Defines three global manager objects, each marked PARLO_STATIC_OBJECT, for the SDK to share.
 */
#include "parlo_managers/domain_managers.h"

#include "parlo_base/static_order.h"

namespace parlo::manager {

FriendMgr friendMgr PARLO_STATIC_OBJECT(friendMgr);
GroupMgr groupMgr PARLO_STATIC_OBJECT(groupMgr);
UserMgr userMgr PARLO_STATIC_OBJECT(userMgr);

}  // namespace parlo::manager
