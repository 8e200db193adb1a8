#pragma once

#include "interface/pub/iimgroup.h"

namespace qel::pub {

// The group facade: each asynchronous operation runs its row of the group request table
// (svcbridge/group_request_table.h); the Block reads return the SDK's record unchanged.
class ParloGroupImpl : public IImGroup {
public:
    // The facade lives as long as the library; no holder can free it.
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }

    uint32_t AddGroup(std::wstring& groupName, int16_t internal, uint32_t enterId, bool openInvitation,
                      const std::wstring& avatar, const UserNumbers& userNumbers) override;
    uint32_t GetGroupInfo(uint32_t groupNumber, int32_t fetchMembers) override;
    std::shared_ptr<parlo::service::result::GroupInfoResultBlock> GetGroupInfoBlock(
        uint32_t groupNumber) override;
    uint32_t GetGroupInfos(const UserNumbers& groupNumbers) override;
    uint32_t ApplyUserJoinGroup(uint32_t groupNumber, const std::wstring& applicationContent) override;
    uint32_t AcceptUserApplyGroup(uint32_t reqUserNumber, const std::wstring& applyCode,
                                  uint32_t groupNumber) override;
    uint32_t RefuseUserApplyGroup(uint32_t reqUserNumber, const std::wstring& applyCode, uint32_t groupNumber,
                                  bool foreverRefuse, const std::wstring& refuseContent) override;
    uint32_t QuitGroup(uint32_t groupNumber) override;
    uint32_t DissolveGroup(uint32_t groupNumber) override;
    uint32_t InviteUserJoinGroup(uint32_t groupNumber, uint32_t reqUserNumber,
                                 const std::wstring& remark) override;
    uint32_t InviteUsersJoinGroup(uint32_t groupNumber, const UserNumbers& reqUserNumbers,
                                  const std::wstring& remark) override;
    uint32_t AcceptGroupInviteUser(const std::wstring& invitationCode, uint32_t groupNumber,
                                   uint32_t reqUserNumber) override;
    uint32_t RefuseGroupInviteUser(const std::wstring& invitationCode, uint32_t groupNumber,
                                   uint32_t reqUserNumber, bool foreverRefuse,
                                   const std::wstring& refuseContent) override;
    uint32_t RemoveMemberFromGroup(uint32_t groupNumber, uint32_t reqUserNumber) override;
    uint32_t SetupManager(uint32_t groupNumber, uint32_t reqUserNumber) override;
    uint32_t CancelManager(uint32_t groupNumber, uint32_t reqUserNumber) override;
    uint32_t OpenGroupInvitation(uint32_t groupNumber) override;
    uint32_t CloseGroupInvitation(uint32_t groupNumber) override;
    uint32_t ForbidTalkGroup(uint32_t groupNumber, uint32_t duration) override;
    uint32_t ForbidTalkGroupUser(uint32_t groupNumber, uint32_t reqUserNumber, uint32_t duration) override;
    uint32_t SetupReminder(uint32_t groupNumber) override;
    uint32_t CancelReminder(uint32_t groupNumber) override;
    uint32_t EditGroupName(uint32_t groupNumber, const std::wstring& groupName) override;
    uint32_t EditGroupSynopsis(uint32_t groupNumber, const std::wstring& synopsis) override;
    uint32_t EditGroupBulletin(uint32_t groupNumber, const std::wstring& bulletin) override;
    uint32_t EditGroupIdentityVerification(uint32_t groupNumber,
                                           GroupIdentityVerification identityVerification) override;
    uint32_t EditGroupAvatar(uint32_t groupNumber, const std::wstring& avatar) override;
    uint32_t UpgradeToInternalGroup(uint32_t groupNumber, uint32_t enterId) override;
    uint32_t EditGroupAttribute(uint32_t groupNumber, GroupAttribute attribute) override;
    uint32_t GetUserGroups() override;
    uint32_t GetGroupMembers(uint32_t groupNumber, uint32_t limit) override;
    std::shared_ptr<parlo::service::result::GroupMembersResultBlock> GetGroupMembersBlock(
        uint32_t groupNumber, uint32_t limit) override;
    uint32_t SetGroupAlias(uint32_t groupNumber, const std::wstring& groupAlias) override;
    uint32_t GetGroupMember(uint32_t groupNumber, uint32_t reqUserNumber) override;
    std::shared_ptr<parlo::service::result::GroupMemberResultBlock> GetGroupMemberBlock(
        uint32_t groupNumber, uint32_t reqUserNumber) override;
    uint32_t SearchGroup(const std::wstring& searchKey) override;
    uint32_t SetForbidTalkGroup(uint32_t groupNumber, uint16_t forbidTalk) override;
    uint32_t AddBlacklist(uint32_t groupNumber, const UserNumbers& reqUserNumberList,
                          uint32_t duration) override;
    uint32_t RemoveBlacklist(uint32_t groupNumber, const UserNumbers& reqUserNumberList) override;
    uint32_t AddWhitelist(uint32_t groupNumber, const UserNumbers& reqUserNumberList) override;
    uint32_t RemoveWhitelist(uint32_t groupNumber, const UserNumbers& reqUserNumberList) override;
    uint32_t GetUserTalkStatusGroup(uint32_t groupNumber, uint32_t reqUserNumber) override;
    uint32_t GetGroupConversationPermission(uint32_t groupNumber) override;
    uint32_t UpdateJoinGroupNotificationStatus(uint32_t groupNumber,
                                               GroupNotifyState groupNotifyState) override;
    uint32_t UpdateLeaveGroupNotificationStatus(uint32_t groupNumber,
                                                GroupNotifyState groupNotifyState) override;
    uint32_t GetGroupNoticeSets(uint32_t groupNumber) override;
    bool GetGroupMemberCachedOrFetch(uint32_t groupNumber, uint32_t userNumber, uint32_t unused,
                                     glb::itribe_member_info** out) override;
    bool GetGroupMemberInfoCachedOrFetch(uint32_t groupNumber, uint32_t userNumber, uint32_t unused,
                                         kx::istr** out) override;
};

// The process's one group facade.
ParloGroupImpl& groupFacade();

}  // namespace qel::pub
