#include "parlo_managers/domain_managers.h"

#include "parlo_base/static_order.h"

namespace parlo::manager {

BizMessageMgr bizMessageMgr PARLO_STATIC_OBJECT(bizMessageMgr);
ChatMessageMgr chatMessageMgr PARLO_STATIC_OBJECT(chatMessageMgr);
FriendMgr friendMgr PARLO_STATIC_OBJECT(friendMgr);
GroupMgr groupMgr PARLO_STATIC_OBJECT(groupMgr);
SessionUpdateMgr sessionUpdateMgr PARLO_STATIC_OBJECT(sessionUpdateMgr);
SyncInfoMgr syncInfoMgr PARLO_STATIC_OBJECT(syncInfoMgr);
UserMgr userMgr PARLO_STATIC_OBJECT(userMgr);
UserStatusMgr userStatusMgr PARLO_STATIC_OBJECT(userStatusMgr);

}  // namespace parlo::manager
