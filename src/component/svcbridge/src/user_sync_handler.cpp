#include "svcbridge/user_sync_handler.h"

namespace qel::pub {

// Nothing in the client reacts to these yet; the SDK requires the handler to start.
void UserSyncHandler::OnUserInfoChange(const std::list<uint32_t>&) {}

}  // namespace qel::pub
