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

std::uint32_t UserStatusMgr::getStatus(std::uint32_t userId) {
    std::lock_guard lock(mutex_);
    const auto found = statuses_.find(userId);
    return found == statuses_.end() ? 0 : found->second;
}

void UserStatusMgr::setStatus(std::uint32_t userId, std::uint32_t presenceWord) {
    std::lock_guard lock(mutex_);
    statuses_[userId] = presenceWord;
}

void UserStatusMgr::setStatusByRecvMsg(std::uint32_t userId, types::DeviceType device,
                                       types::IMStatus status) {
    int shift = 0;
    switch (device) {
        case types::DeviceType::Windows:
            shift = 0;
            break;
        case types::DeviceType::IOS:
            shift = 4;
            break;
        case types::DeviceType::Android:
            shift = 8;
            break;
        default:
            return;
    }
    std::lock_guard lock(mutex_);
    std::uint32_t& word = statuses_[userId];
    word = (word & ~(0xfu << shift)) | ((static_cast<std::uint32_t>(status) & 0xfu) << shift);
}

void UserStatusMgr::clear() {
    std::lock_guard lock(mutex_);
    statuses_.clear();
}

}  // namespace parlo::manager
