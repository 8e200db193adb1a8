#pragma once

#include "parlo/handler/group_sync_handler.h"

namespace qel::pub {

// The bridge's handler of group changes, one per process, handed to the SDK at start-up.
class GroupSyncHandler : public parlo::handler::IGroupSyncHandler {
public:
    void OnGroupInfoUpdate(const std::list<uint32_t>& groupIds) override;
    void OnGroupAdd(const std::list<uint32_t>& groupIds) override;
    void OnGroupRemove(const std::list<uint32_t>& groupIds) override;
    void OnGroupFullUpdate(const std::list<uint32_t>& groupIds) override;
    void OnGroupMemberAdd(uint32_t groupId, uint32_t userId) override;
    void OnGroupMemberRemove(uint32_t groupId, uint32_t userId) override;
    void OnGroupMemberAliasChange(uint32_t groupId, uint32_t userId) override;
    void OnGroupGroupSettingChange(uint32_t groupId, int32_t value1, int32_t value2) override;
    void OnGroupMemberIdentityChange(uint32_t groupId, uint32_t userId, int32_t identity) override;
    void OnGroupTypeChange(uint32_t groupId, uint32_t groupType, uint32_t enterpriseId) override;
    void OnGroupMemberForbidChange(uint32_t groupId,
                                   const std::list<parlo::types::GroupMember>& members) override;
    void OnGroupAllForbidTalkChange(uint32_t groupId, int32_t forbid) override;
    void OnGroupSetupChange(uint32_t groupId, int32_t reminderStrategy, int32_t reminder) override;
};

}  // namespace qel::pub
