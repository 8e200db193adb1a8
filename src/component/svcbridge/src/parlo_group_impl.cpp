#include "svcbridge/parlo_group_impl.h"

#include "parlo/service/group.h"
#include "svcbridge/group_requests.h"

namespace qel::pub {

namespace table = group_requests::table;
using group_requests::Issue;

uint32_t ParloGroupImpl::AddGroup(std::wstring& groupName, int16_t internal, uint32_t enterId,
                                  bool openInvitation, const std::wstring& avatar,
                                  const IImGroup::UserNumbers& userNumbers) {
    return group_requests::AddGroupWith(table::AddGroup::sdk, groupName, internal, enterId, openInvitation,
                                        avatar, userNumbers);
}

uint32_t ParloGroupImpl::GetGroupInfo(uint32_t groupNumber, int32_t fetchMembers) {
    return group_requests::GetGroupInfoWith(table::GetGroupInfo::sdk, groupNumber, fetchMembers);
}

std::shared_ptr<parlo::service::result::GroupInfoResultBlock> ParloGroupImpl::GetGroupInfoBlock(
    uint32_t groupNumber) {
    return parlo::service::Group::GetGroupInfoBlock(groupNumber);
}

uint32_t ParloGroupImpl::GetGroupInfos(const IImGroup::UserNumbers& groupNumbers) {
    return Issue<table::GetGroupInfos>(groupNumbers);
}

uint32_t ParloGroupImpl::ApplyUserJoinGroup(uint32_t groupNumber, const std::wstring& applicationContent) {
    return Issue<table::ApplyUserJoinGroup>(groupNumber, applicationContent);
}

uint32_t ParloGroupImpl::AcceptUserApplyGroup(uint32_t reqUserNumber, const std::wstring& applyCode,
                                              uint32_t groupNumber) {
    return Issue<table::AcceptUserApplyGroup>(reqUserNumber, applyCode, groupNumber);
}

uint32_t ParloGroupImpl::RefuseUserApplyGroup(uint32_t reqUserNumber, const std::wstring& applyCode,
                                              uint32_t groupNumber, bool foreverRefuse,
                                              const std::wstring& refuseContent) {
    return Issue<table::RefuseUserApplyGroup>(reqUserNumber, applyCode, groupNumber, foreverRefuse,
                                              refuseContent);
}

uint32_t ParloGroupImpl::QuitGroup(uint32_t groupNumber) {
    return Issue<table::QuitGroup>(groupNumber);
}

uint32_t ParloGroupImpl::DissolveGroup(uint32_t groupNumber) {
    return Issue<table::DissolveGroup>(groupNumber);
}

uint32_t ParloGroupImpl::InviteUserJoinGroup(uint32_t groupNumber, uint32_t reqUserNumber,
                                             const std::wstring& remark) {
    return Issue<table::InviteUserJoinGroup>(groupNumber, reqUserNumber, remark);
}

uint32_t ParloGroupImpl::InviteUsersJoinGroup(uint32_t groupNumber,
                                              const IImGroup::UserNumbers& reqUserNumbers,
                                              const std::wstring& remark) {
    return Issue<table::InviteUsersJoinGroup>(groupNumber, reqUserNumbers, remark);
}

uint32_t ParloGroupImpl::AcceptGroupInviteUser(const std::wstring& invitationCode, uint32_t groupNumber,
                                               uint32_t reqUserNumber) {
    return Issue<table::AcceptGroupInviteUser>(invitationCode, groupNumber, reqUserNumber);
}

uint32_t ParloGroupImpl::RefuseGroupInviteUser(const std::wstring& invitationCode, uint32_t groupNumber,
                                               uint32_t reqUserNumber, bool foreverRefuse,
                                               const std::wstring& refuseContent) {
    return Issue<table::RefuseGroupInviteUser>(invitationCode, groupNumber, reqUserNumber, foreverRefuse,
                                               refuseContent);
}

uint32_t ParloGroupImpl::RemoveMemberFromGroup(uint32_t groupNumber, uint32_t reqUserNumber) {
    return Issue<table::RemoveMemberFromGroup>(groupNumber, reqUserNumber);
}

uint32_t ParloGroupImpl::SetupManager(uint32_t groupNumber, uint32_t reqUserNumber) {
    return Issue<table::SetupManager>(groupNumber, reqUserNumber);
}

uint32_t ParloGroupImpl::CancelManager(uint32_t groupNumber, uint32_t reqUserNumber) {
    return Issue<table::CancelManager>(groupNumber, reqUserNumber);
}

uint32_t ParloGroupImpl::OpenGroupInvitation(uint32_t groupNumber) {
    return Issue<table::OpenGroupInvitation>(groupNumber);
}

uint32_t ParloGroupImpl::CloseGroupInvitation(uint32_t groupNumber) {
    return Issue<table::CloseGroupInvitation>(groupNumber);
}

uint32_t ParloGroupImpl::ForbidTalkGroup(uint32_t groupNumber, uint32_t duration) {
    return Issue<table::ForbidTalkGroup>(groupNumber, duration);
}

uint32_t ParloGroupImpl::ForbidTalkGroupUser(uint32_t groupNumber, uint32_t reqUserNumber,
                                             uint32_t duration) {
    return Issue<table::ForbidTalkGroupUser>(groupNumber, reqUserNumber, duration);
}

uint32_t ParloGroupImpl::SetupReminder(uint32_t groupNumber) {
    return Issue<table::SetupReminder>(groupNumber);
}

uint32_t ParloGroupImpl::CancelReminder(uint32_t groupNumber) {
    return Issue<table::CancelReminder>(groupNumber);
}

uint32_t ParloGroupImpl::EditGroupName(uint32_t groupNumber, const std::wstring& groupName) {
    return Issue<table::EditGroupName>(groupNumber, groupName);
}

uint32_t ParloGroupImpl::EditGroupSynopsis(uint32_t groupNumber, const std::wstring& synopsis) {
    return Issue<table::EditGroupSynopsis>(groupNumber, synopsis);
}

uint32_t ParloGroupImpl::EditGroupBulletin(uint32_t groupNumber, const std::wstring& bulletin) {
    return Issue<table::EditGroupBulletin>(groupNumber, bulletin);
}

uint32_t ParloGroupImpl::EditGroupIdentityVerification(
    uint32_t groupNumber, IImGroup::GroupIdentityVerification identityVerification) {
    return Issue<table::EditGroupIdentityVerification>(groupNumber, identityVerification);
}

uint32_t ParloGroupImpl::EditGroupAvatar(uint32_t groupNumber, const std::wstring& avatar) {
    return Issue<table::EditGroupAvatar>(groupNumber, avatar);
}

uint32_t ParloGroupImpl::UpgradeToInternalGroup(uint32_t groupNumber, uint32_t enterId) {
    return Issue<table::UpgradeToInternalGroup>(groupNumber, enterId);
}

uint32_t ParloGroupImpl::EditGroupAttribute(uint32_t groupNumber, IImGroup::GroupAttribute attribute) {
    return Issue<table::EditGroupAttribute>(groupNumber, attribute);
}

uint32_t ParloGroupImpl::GetUserGroups() {
    return group_requests::GetUserGroupsWith(table::GetUserGroups::sdk);
}

uint32_t ParloGroupImpl::GetGroupMembers(uint32_t groupNumber, uint32_t limit) {
    return Issue<table::GetGroupMembers>(groupNumber, limit);
}

std::shared_ptr<parlo::service::result::GroupMembersResultBlock> ParloGroupImpl::GetGroupMembersBlock(
    uint32_t groupNumber, uint32_t limit) {
    return parlo::service::Group::GetGroupMembersBlock(groupNumber, limit);
}

uint32_t ParloGroupImpl::SetGroupAlias(uint32_t groupNumber, const std::wstring& groupAlias) {
    return Issue<table::SetGroupAlias>(groupNumber, groupAlias);
}

uint32_t ParloGroupImpl::GetGroupMember(uint32_t groupNumber, uint32_t reqUserNumber) {
    return Issue<table::GetGroupMember>(groupNumber, reqUserNumber);
}

std::shared_ptr<parlo::service::result::GroupMemberResultBlock> ParloGroupImpl::GetGroupMemberBlock(
    uint32_t groupNumber, uint32_t reqUserNumber) {
    return parlo::service::Group::GetGroupMemberBlock(groupNumber, reqUserNumber);
}

uint32_t ParloGroupImpl::SearchGroup(const std::wstring& searchKey) {
    return Issue<table::SearchGroup>(searchKey);
}

uint32_t ParloGroupImpl::SetForbidTalkGroup(uint32_t groupNumber, uint16_t forbidTalk) {
    return Issue<table::SetForbidTalkGroup>(groupNumber, forbidTalk);
}

uint32_t ParloGroupImpl::AddBlacklist(uint32_t groupNumber, const IImGroup::UserNumbers& reqUserNumberList,
                                      uint32_t duration) {
    return Issue<table::AddBlacklist>(groupNumber, reqUserNumberList, duration);
}

uint32_t ParloGroupImpl::RemoveBlacklist(uint32_t groupNumber,
                                         const IImGroup::UserNumbers& reqUserNumberList) {
    return Issue<table::RemoveBlacklist>(groupNumber, reqUserNumberList);
}

uint32_t ParloGroupImpl::AddWhitelist(uint32_t groupNumber, const IImGroup::UserNumbers& reqUserNumberList) {
    return Issue<table::AddWhitelist>(groupNumber, reqUserNumberList);
}

uint32_t ParloGroupImpl::RemoveWhitelist(uint32_t groupNumber,
                                         const IImGroup::UserNumbers& reqUserNumberList) {
    return Issue<table::RemoveWhitelist>(groupNumber, reqUserNumberList);
}

uint32_t ParloGroupImpl::GetUserTalkStatusGroup(uint32_t groupNumber, uint32_t reqUserNumber) {
    return Issue<table::GetUserTalkStatusGroup>(groupNumber, reqUserNumber);
}

uint32_t ParloGroupImpl::GetGroupConversationPermission(uint32_t groupNumber) {
    return Issue<table::GetGroupConversationPermission>(groupNumber);
}

uint32_t ParloGroupImpl::UpdateJoinGroupNotificationStatus(uint32_t groupNumber,
                                                           IImGroup::GroupNotifyState groupNotifyState) {
    return Issue<table::UpdateJoinGroupNotificationStatus>(groupNumber, groupNotifyState);
}

uint32_t ParloGroupImpl::UpdateLeaveGroupNotificationStatus(uint32_t groupNumber,
                                                            IImGroup::GroupNotifyState groupNotifyState) {
    return Issue<table::UpdateLeaveGroupNotificationStatus>(groupNumber, groupNotifyState);
}

uint32_t ParloGroupImpl::GetGroupNoticeSets(uint32_t groupNumber) {
    return Issue<table::GetGroupNoticeSets>(groupNumber);
}

bool ParloGroupImpl::GetGroupMemberCachedOrFetch(uint32_t groupNumber, uint32_t userNumber, uint32_t,
                                                 glb::itribe_member_info** out) {
    return group_requests::GetGroupMemberCachedOrFetchWith(table::GetGroupMember::sdk, groupNumber,
                                                           userNumber, out);
}

bool ParloGroupImpl::GetGroupMemberInfoCachedOrFetch(uint32_t groupNumber, uint32_t userNumber, uint32_t,
                                                     kx::istr** out) {
    return group_requests::GetGroupMemberInfoCachedOrFetchWith(table::GetGroupMember::sdk, groupNumber,
                                                               userNumber, out);
}

ParloGroupImpl& groupFacade() {
    static ParloGroupImpl facade;
    return facade;
}

}  // namespace qel::pub
