#pragma once

// The domain managers whose work comes with their own features; they exist from library load
// like every long-lived SDK object.

#include "parlo_managers/biz_message_mgr.h"
#include "parlo_managers/chat_message_mgr.h"
#include "parlo_managers/session_update_mgr.h"
#include "parlo_managers/sync_info_mgr.h"
#include "parlo_managers/user_status_mgr.h"

namespace parlo::manager {

// A contact module's manager before its feature: its version sync fails, so the module's status
// becomes 1 and services do not wait for it.
class ContactModuleStandIn {
public:
    virtual ~ContactModuleStandIn() = default;
    bool startSyncLatestVersion() { return false; }
};

class FriendMgr : public ContactModuleStandIn {};
class GroupMgr : public ContactModuleStandIn {};
class UserMgr : public ContactModuleStandIn {};

extern FriendMgr friendMgr;
extern GroupMgr groupMgr;
extern UserMgr userMgr;

}  // namespace parlo::manager
