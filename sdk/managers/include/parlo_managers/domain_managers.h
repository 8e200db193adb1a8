#pragma once

// The domain managers whose work comes with their own features; they exist from library load
// like every long-lived SDK object.

#include "parlo_base/stand_in_class.h"
#include "parlo_managers/sync_info_mgr.h"

namespace parlo::manager {

PARLO_STAND_IN_CLASS(BizMessageMgr);
PARLO_STAND_IN_CLASS(ChatMessageMgr);
PARLO_STAND_IN_CLASS(FriendMgr);
PARLO_STAND_IN_CLASS(GroupMgr);
PARLO_STAND_IN_CLASS(SessionUpdateMgr);
PARLO_STAND_IN_CLASS(UserMgr);
PARLO_STAND_IN_CLASS(UserStatusMgr);

extern BizMessageMgr bizMessageMgr;
extern ChatMessageMgr chatMessageMgr;
extern FriendMgr friendMgr;
extern GroupMgr groupMgr;
extern SessionUpdateMgr sessionUpdateMgr;
extern UserMgr userMgr;
extern UserStatusMgr userStatusMgr;

}  // namespace parlo::manager
