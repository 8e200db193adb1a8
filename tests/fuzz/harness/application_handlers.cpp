#include "application_handlers.h"

#include <memory>

#include "parlo/handler/enterprise_sync_handler.h"
#include "parlo/handler/friend_sync_handler.h"
#include "parlo/handler/group_sync_handler.h"
#include "parlo/handler/notify_handler.h"
#include "parlo/handler/user_sync_handler.h"
#include "parlo_services/handler_mgr.h"

namespace sdk_fuzz {
namespace {

namespace types = parlo::types;
using Ids = std::list<uint32_t>;
using Texts = std::list<std::wstring>;
using DeptMembers = std::list<types::DeptMemberInfo>;

class Pushes final : public parlo::handler::INotifyHandler {
public:
    void OnSessionListUpdate(const std::list<types::RecentSessionInfo>&,
                             const std::list<types::FixStickInfo>&) override {}
    void OnReceivedMessages(const std::list<types::MessageItem>&) override {}
    void OnUserStatusUpdate(const std::list<types::UserStatus>&) override {}
    void OnDeviceStatusUpdate(types::DeviceType, types::IMStatus) override {}
    void OnNetworkStatusUpdate(types::NetworkStatus) override {}
    void OnKickout(uint32_t, int64_t, types::DeviceType, const std::wstring&) override {}
    void OnRecentSessionUpdate(uint32_t, uint32_t, types::RecentSessionOption) override {}
    void OnSessionClearAllBadge() override {}
};

class UserChanges final : public parlo::handler::IUserSyncHandler {
public:
    void OnUserInfoChange(const Ids&) override {}
};

class GroupChanges final : public parlo::handler::IGroupSyncHandler {
public:
    void OnGroupInfoUpdate(const Ids&) override {}
    void OnGroupAdd(const Ids&) override {}
    void OnGroupRemove(const Ids&) override {}
    void OnGroupFullUpdate(const Ids&) override {}
    void OnGroupMemberAdd(uint32_t, uint32_t) override {}
    void OnGroupMemberRemove(uint32_t, uint32_t) override {}
    void OnGroupMemberAliasChange(uint32_t, uint32_t) override {}
    void OnGroupGroupSettingChange(uint32_t, int32_t, int32_t) override {}
    void OnGroupMemberIdentityChange(uint32_t, uint32_t, int32_t) override {}
    void OnGroupTypeChange(uint32_t, uint32_t, uint32_t) override {}
    void OnGroupMemberForbidChange(uint32_t, const std::list<types::GroupMember>&) override {}
    void OnGroupAllForbidTalkChange(uint32_t, int32_t) override {}
    void OnGroupSetupChange(uint32_t, int32_t, int32_t) override {}
};

class EnterpriseChanges final : public parlo::handler::IEnterpriseSyncHandle {
public:
    void OnEnterRemove(const Ids&) override {}
    void OnEnterAdd(const Ids&) override {}
    void OnEnterInfoUpdate(const Ids&) override {}
    void OnEnterFullUpdate(const Ids&) override {}
    void OnEnterDefaultChange(uint32_t) override {}
    void OnEnterMemberAdd(uint32_t, const Ids&) override {}
    void OnEnterMemberRemove(uint32_t, const Ids&) override {}
    void OnEnterMemberUpdate(uint32_t, const Ids&) override {}
    void OnEnterMemberIdentiyUpdate(uint32_t, uint32_t, int32_t) override {}
    void OnEnterDeptAdd(uint32_t, const std::wstring&, const std::wstring&) override {}
    void OnEnterDeptRemove(uint32_t, const Texts&) override {}
    void OnEnterDeptUpdate(uint32_t, const Texts&) override {}
    void OnEnterDeptMemberAdd(uint32_t, const DeptMembers&) override {}
    void OnEnterDeptMemberRemove(uint32_t, const DeptMembers&) override {}
    void OnEnterDeptMemberUpdate(uint32_t, const DeptMembers&) override {}
    void OnEnterDeptMemberSortUpdate(uint32_t, const std::wstring&, const DeptMembers&) override {}
    void OnEnterDeptSortUpdate(uint32_t, const std::wstring&,
                               const std::list<types::DepartmentInfo>&) override {}
};

class FriendChanges final : public parlo::handler::IFriendSyncHandler {
public:
    void OnFriendRemove(const Ids&) override {}
    void OnFriendAdd(const Ids&) override {}
    void OnFriendUpdate(const Ids&) override {}
    void reserved4() override {}
    void reserved5() override {}
    void reserved6() override {}
};

}  // namespace

void install_application_handlers() {
    parlo::manager::handlerMgr.setHandler(
        std::make_shared<Pushes>(), std::make_shared<UserChanges>(), std::make_shared<GroupChanges>(),
        std::make_shared<EnterpriseChanges>(), std::make_shared<FriendChanges>());
}

}  // namespace sdk_fuzz
