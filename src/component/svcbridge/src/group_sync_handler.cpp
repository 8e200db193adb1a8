#include "svcbridge/group_sync_handler.h"

namespace qel::pub {

// Nothing in the client reacts to these yet; the SDK requires the handler to start.
void GroupSyncHandler::OnGroupInfoUpdate(const std::list<uint32_t>&) {}
void GroupSyncHandler::OnGroupAdd(const std::list<uint32_t>&) {}
void GroupSyncHandler::OnGroupRemove(const std::list<uint32_t>&) {}
void GroupSyncHandler::OnGroupFullUpdate(const std::list<uint32_t>&) {}
void GroupSyncHandler::OnGroupMemberAdd(uint32_t, uint32_t) {}
void GroupSyncHandler::OnGroupMemberRemove(uint32_t, uint32_t) {}
void GroupSyncHandler::OnGroupMemberAliasChange(uint32_t, uint32_t) {}
void GroupSyncHandler::OnGroupGroupSettingChange(uint32_t, int32_t, int32_t) {}
void GroupSyncHandler::OnGroupMemberIdentityChange(uint32_t, uint32_t, int32_t) {}
void GroupSyncHandler::OnGroupTypeChange(uint32_t, uint32_t, uint32_t) {}
void GroupSyncHandler::OnGroupMemberForbidChange(uint32_t, const std::list<parlo::types::GroupMember>&) {}
void GroupSyncHandler::OnGroupAllForbidTalkChange(uint32_t, int32_t) {}
void GroupSyncHandler::OnGroupSetupChange(uint32_t, int32_t, int32_t) {}

}  // namespace qel::pub
