#include "svcbridge/friend_sync_handler.h"

namespace qel::pub {

// Nothing in the client reacts to these yet; the SDK requires the handler to start.
void FriendSyncHandler::OnFriendRemove(const std::list<uint32_t>&) {}
void FriendSyncHandler::OnFriendAdd(const std::list<uint32_t>&) {}
void FriendSyncHandler::OnFriendUpdate(const std::list<uint32_t>&) {}
void FriendSyncHandler::reserved4() {}
void FriendSyncHandler::reserved5() {}
void FriendSyncHandler::reserved6() {}

}  // namespace qel::pub
