#pragma once

// The domain managers whose work comes with their own features; they exist from library load
// like every long-lived SDK object.

#include <cstdint>
#include <list>
#include <memory>

#include "parlo_base/stand_in_class.h"
#include "parlo_managers/chat_message_mgr.h"
#include "parlo_managers/session_update_mgr.h"
#include "parlo_managers/sync_info_mgr.h"
#include "parlo_managers/user_status_mgr.h"
#include "parlo_net/new_message_body.h"

namespace parlo::manager {

using ReceivedMessages = std::list<std::shared_ptr<network::NewMessageBody>>;

// Business notices come with their own feature; until then it consumes none.
class BizMessageMgr {
public:
    virtual ~BizMessageMgr() = default;
    void onNewMessages(ReceivedMessages&) {}
};

PARLO_STAND_IN_CLASS(FriendMgr);
PARLO_STAND_IN_CLASS(GroupMgr);
PARLO_STAND_IN_CLASS(UserMgr);

extern BizMessageMgr bizMessageMgr;
extern FriendMgr friendMgr;
extern GroupMgr groupMgr;
extern UserMgr userMgr;

}  // namespace parlo::manager
