#pragma once

#include "parlo/handler/enterprise_sync_handler.h"
#include "parlo/handler/friend_sync_handler.h"
#include "parlo/handler/group_sync_handler.h"
#include "parlo/handler/notify_handler.h"
#include "parlo/handler/user_sync_handler.h"

namespace sdk_fakes {

// Handlers that ignore every call: what the SDK needs to be handed.
class NullNotifyHandler : public parlo::handler::INotifyHandler {
public:
    void OnSessionListUpdate(const std::list<parlo::types::RecentSessionInfo>&,
                             const std::list<parlo::types::FixStickInfo>&) override {}
    void OnReceivedMessages(const std::list<parlo::types::MessageItem>&) override {}
    void OnUserStatusUpdate(const std::list<parlo::types::UserStatus>&) override {}
    void OnDeviceStatusUpdate(parlo::types::DeviceType, parlo::types::IMStatus) override {}
    void OnNetworkStatusUpdate(parlo::types::NetworkStatus) override {}
    void OnKickout(uint32_t, int64_t, parlo::types::DeviceType, const std::wstring&) override {}
    void OnRecentSessionUpdate(uint32_t, uint32_t, parlo::types::RecentSessionOption) override {}
    void OnSessionClearAllBadge() override {}
};

class NullUserSyncHandler : public parlo::handler::IUserSyncHandler {
public:
    void OnUserInfoChange(const std::list<uint32_t>&) override {}
};

class NullEnterpriseSyncHandler : public parlo::handler::IEnterpriseSyncHandle {
public:
    void OnEnterRemove(const std::list<uint32_t>&) override {}
    void OnEnterAdd(const std::list<uint32_t>&) override {}
    void OnEnterInfoUpdate(const std::list<uint32_t>&) override {}
    void OnEnterFullUpdate(const std::list<uint32_t>&) override {}
    void OnEnterDefaultChange(uint32_t) override {}
    void OnEnterMemberAdd(uint32_t, const std::list<uint32_t>&) override {}
    void OnEnterMemberRemove(uint32_t, const std::list<uint32_t>&) override {}
    void OnEnterMemberUpdate(uint32_t, const std::list<uint32_t>&) override {}
    void OnEnterMemberIdentiyUpdate(uint32_t, uint32_t, int32_t) override {}
    void OnEnterDeptAdd(uint32_t, const std::wstring&, const std::wstring&) override {}
    void OnEnterDeptRemove(uint32_t, const std::list<std::wstring>&) override {}
    void OnEnterDeptUpdate(uint32_t, const std::list<std::wstring>&) override {}
    void OnEnterDeptMemberAdd(uint32_t, const std::list<parlo::types::DeptMemberInfo>&) override {}
    void OnEnterDeptMemberRemove(uint32_t, const std::list<parlo::types::DeptMemberInfo>&) override {}
    void OnEnterDeptMemberUpdate(uint32_t, const std::list<parlo::types::DeptMemberInfo>&) override {}
    void OnEnterDeptMemberSortUpdate(uint32_t, const std::wstring&,
                                     const std::list<parlo::types::DeptMemberInfo>&) override {}
    void OnEnterDeptSortUpdate(uint32_t, const std::wstring&,
                               const std::list<parlo::types::DepartmentInfo>&) override {}
};

class NullGroupSyncHandler : public parlo::handler::IGroupSyncHandler {
public:
    void OnGroupInfoUpdate(const std::list<uint32_t>&) override {}
    void OnGroupAdd(const std::list<uint32_t>&) override {}
    void OnGroupRemove(const std::list<uint32_t>&) override {}
    void OnGroupFullUpdate(const std::list<uint32_t>&) override {}
    void OnGroupMemberAdd(uint32_t, uint32_t) override {}
    void OnGroupMemberRemove(uint32_t, uint32_t) override {}
    void OnGroupMemberAliasChange(uint32_t, uint32_t) override {}
    void OnGroupGroupSettingChange(uint32_t, int32_t, int32_t) override {}
    void OnGroupMemberIdentityChange(uint32_t, uint32_t, int32_t) override {}
    void OnGroupTypeChange(uint32_t, uint32_t, uint32_t) override {}
    void OnGroupMemberForbidChange(uint32_t, const std::list<parlo::types::GroupMember>&) override {}
    void OnGroupAllForbidTalkChange(uint32_t, int32_t) override {}
    void OnGroupSetupChange(uint32_t, int32_t, int32_t) override {}
};

class NullFriendSyncHandler : public parlo::handler::IFriendSyncHandler {
public:
    void OnFriendRemove(const std::list<uint32_t>&) override {}
    void OnFriendAdd(const std::list<uint32_t>&) override {}
    void OnFriendUpdate(const std::list<uint32_t>&) override {}
    void reserved4() override {}
    void reserved5() override {}
    void reserved6() override {}
};

}  // namespace sdk_fakes
