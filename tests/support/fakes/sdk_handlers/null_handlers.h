#pragma once

#include "parlo/handler/enterprise_sync_handler.h"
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

}  // namespace sdk_fakes
