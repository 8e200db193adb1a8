#pragma once

#include <cstdint>
#include <list>

#include "parlo/export.h"
#include "parlo/types/group.h"

namespace parlo::handler {

// Changes of groups and their members the SDK applied. Optional: without it the group service is
// disabled. The declaration order of the operations is part of the library boundary.
class PARLO_API IGroupSyncHandler {
public:
    virtual ~IGroupSyncHandler() = default;

    virtual void OnGroupInfoUpdate(const std::list<uint32_t>& groupIds) = 0;
    virtual void OnGroupAdd(const std::list<uint32_t>& groupIds) = 0;
    virtual void OnGroupRemove(const std::list<uint32_t>& groupIds) = 0;
    virtual void OnGroupFullUpdate(const std::list<uint32_t>& groupIds) = 0;
    virtual void OnGroupMemberAdd(uint32_t groupId, uint32_t userId) = 0;
    virtual void OnGroupMemberRemove(uint32_t groupId, uint32_t userId) = 0;
    virtual void OnGroupMemberAliasChange(uint32_t groupId, uint32_t userId) = 0;
    // Never called by the SDK; the application calls it for its own user's setting of a group.
    virtual void OnGroupGroupSettingChange(uint32_t groupId, int32_t value1, int32_t value2) = 0;
    virtual void OnGroupMemberIdentityChange(uint32_t groupId, uint32_t userId, int32_t identity) = 0;
    virtual void OnGroupTypeChange(uint32_t groupId, uint32_t groupType, uint32_t enterpriseId) = 0;
    virtual void OnGroupMemberForbidChange(uint32_t groupId,
                                           const std::list<parlo::types::GroupMember>& members) = 0;
    virtual void OnGroupAllForbidTalkChange(uint32_t groupId, int32_t forbid) = 0;
    virtual void OnGroupSetupChange(uint32_t groupId, int32_t reminderStrategy, int32_t reminder) = 0;
};

}  // namespace parlo::handler
