#pragma once

// The domain managers whose work comes with their own features; they exist from library load
// like every long-lived SDK object.

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "parlo/types/presence.h"
#include "parlo_base/stand_in_class.h"
#include "parlo_managers/sync_info_mgr.h"
#include "parlo_net/new_message_body.h"

namespace parlo::manager {

using ReceivedMessages = std::list<std::shared_ptr<network::NewMessageBody>>;

// Business notices come with their own feature; until then it consumes none.
class BizMessageMgr {
public:
    virtual ~BizMessageMgr() = default;
    void onNewMessages(ReceivedMessages&) {}
};

// Storing pushed messages comes with the message store; until then nothing is stored.
class ChatMessageMgr {
public:
    virtual ~ChatMessageMgr() = default;
    bool saveReceivedMessages(const ReceivedMessages&) { return true; }
};

PARLO_STAND_IN_CLASS(FriendMgr);
PARLO_STAND_IN_CLASS(GroupMgr);
PARLO_STAND_IN_CLASS(SessionUpdateMgr);
PARLO_STAND_IN_CLASS(UserMgr);

// The presence cache: the last presence word of every user. Delayed reports of presence changes
// come with their own feature; until then none is queued.
class UserStatusMgr {
public:
    virtual ~UserStatusMgr() = default;
    std::uint32_t getStatus(std::uint32_t userId);
    void setStatus(std::uint32_t userId, std::uint32_t presenceWord);
    // Sets the device's 4-bit state in the sender's cached word.
    void setStatusByRecvMsg(std::uint32_t userId, types::DeviceType device, types::IMStatus status);
    void checkExpiredStatus() {}
    void clear();

private:
    std::mutex mutex_;
    std::unordered_map<std::uint32_t, std::uint32_t> statuses_;
};

extern BizMessageMgr bizMessageMgr;
extern ChatMessageMgr chatMessageMgr;
extern FriendMgr friendMgr;
extern GroupMgr groupMgr;
extern SessionUpdateMgr sessionUpdateMgr;
extern UserMgr userMgr;
extern UserStatusMgr userStatusMgr;

}  // namespace parlo::manager
