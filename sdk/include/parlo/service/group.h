#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "parlo/export.h"
#include "parlo/service/callback.h"
#include "parlo/service/result/base_result.h"
#include "parlo/service/result/block_results.h"
#include "parlo/service/result/group_results.h"
#include "parlo/types/contact_enums.h"

namespace parlo::service {

// Groups: reads, creating and administering, joining, invitations and leaving. The Block
// functions answer from the local data on the caller's thread; the rest return a request id
// (0 when refused) and answer once on an SDK thread.
class PARLO_API Group {
public:
    Group() = default;
    Group(const Group&) = default;
    Group(Group&&) = default;
    Group& operator=(const Group&);
    Group& operator=(Group&&);

    // Group and member reads.
    static std::uint32_t GetUserGroups(result::ResultCallback<result::UserGroupsResult> callback);
    static std::uint32_t GetGroupInfos(const std::list<std::uint32_t>& groupNumbers,
                                       result::ResultCallback<result::GroupInfosResult> callback);
    static std::uint32_t GetGroupInfo(std::uint32_t groupNumber,
                                      result::ResultCallback<result::GetGroupInfoResult> callback);
    static std::uint32_t GetGroupMembers(std::uint32_t groupNumber, std::uint32_t limit,
                                         result::ResultCallback<result::GroupMembersResult> callback);
    static std::uint32_t GetGroupMember(std::uint32_t groupNumber, std::uint32_t reqUserNumber,
                                        result::ResultCallback<result::GroupMemberResult> callback);
    static std::uint32_t GetUserTalkStatusGroup(
        std::uint32_t groupNumber, std::uint32_t reqUserNumber,
        result::ResultCallback<result::GroupTalkStatusResult> callback);
    static std::uint32_t GetGroupConversationPermission(
        std::uint32_t groupNumber,
        result::ResultCallback<result::GroupConversationPermissionResult> callback);
    static std::uint32_t GetGroupNoticeSets(
        std::uint32_t groupNumber, result::ResultCallback<result::GroupNoticeActionSetsResult> callback);
    static std::uint32_t SearchGroup(const std::wstring& searchKey,
                                     result::ResultCallback<result::SearchGroupResult> callback);
    static std::shared_ptr<result::GroupInfoResultBlock> GetGroupInfoBlock(std::uint32_t groupNumber);
    static std::shared_ptr<result::GroupMembersResultBlock> GetGroupMembersBlock(std::uint32_t groupNumber,
                                                                                 std::uint32_t limit);
    static std::shared_ptr<result::GroupMemberResultBlock> GetGroupMemberBlock(std::uint32_t groupNumber,
                                                                               std::uint32_t reqUserNumber);

    // Creating and administering groups.
    static std::uint32_t AddGroup(const std::wstring& groupName, bool internal, std::uint32_t enterId,
                                  bool openInvitation, const std::wstring& avatar,
                                  const std::list<std::uint32_t>& userNumbers,
                                  result::ResultCallback<result::AddGroupResult> callback);
    static std::uint32_t EditGroupName(std::uint32_t groupNumber, const std::wstring& groupName,
                                       result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t EditGroupSynopsis(std::uint32_t groupNumber, const std::wstring& synopsis,
                                           result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t EditGroupBulletin(std::uint32_t groupNumber, const std::wstring& bulletin,
                                           result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t EditGroupAvatar(std::uint32_t groupNumber, const std::wstring& avatar,
                                         result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t EditGroupAttribute(std::uint32_t groupNumber, types::GroupAttribute attribute,
                                            result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t EditGroupIdentityVerification(std::uint32_t groupNumber,
                                                       types::GroupIdentityVerification identityVerification,
                                                       result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t UpgradeToInternalGroup(std::uint32_t groupNumber, std::uint32_t enterId,
                                                result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t DissolveGroup(std::uint32_t groupNumber,
                                       result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t SetupManager(std::uint32_t groupNumber, std::uint32_t reqUserNumber,
                                      result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t CancelManager(std::uint32_t groupNumber, std::uint32_t reqUserNumber,
                                       result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t ForbidTalkGroup(std::uint32_t groupNumber, std::uint32_t duration,
                                         result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t ForbidTalkGroupUser(std::uint32_t groupNumber, std::uint32_t reqUserNumber,
                                             std::uint32_t duration,
                                             result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t SetForbidTalkGroup(std::uint32_t groupNumber, std::uint16_t forbidTalk,
                                            result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t AddBlacklist(std::uint32_t groupNumber,
                                      const std::list<std::uint32_t>& reqUserNumberList,
                                      std::uint32_t duration,
                                      result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t RemoveBlacklist(std::uint32_t groupNumber,
                                         const std::list<std::uint32_t>& reqUserNumberList,
                                         result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t AddWhitelist(std::uint32_t groupNumber,
                                      const std::list<std::uint32_t>& reqUserNumberList,
                                      result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t RemoveWhitelist(std::uint32_t groupNumber,
                                         const std::list<std::uint32_t>& reqUserNumberList,
                                         result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t OpenGroupInvitation(std::uint32_t groupNumber,
                                             result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t CloseGroupInvitation(std::uint32_t groupNumber,
                                              result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t SetupReminder(std::uint32_t groupNumber,
                                       result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t CancelReminder(std::uint32_t groupNumber,
                                        result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t UpdateJoinGroupNotificationStatus(
        std::uint32_t groupNumber, types::GroupNotifyState groupNotifyState,
        result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t UpdateLeaveGroupNotificationStatus(
        std::uint32_t groupNumber, types::GroupNotifyState groupNotifyState,
        result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t SetGroupAlias(std::uint32_t groupNumber, const std::wstring& groupAlias,
                                       result::ResultCallback<result::BaseResult> callback);

    // Joining, invitations and leaving.
    static std::uint32_t ApplyUserJoinGroup(std::uint32_t groupNumber, const std::wstring& applicationContent,
                                            result::ResultCallback<result::ApplyGroupResult> callback);
    static std::uint32_t AcceptUserApplyGroup(std::uint32_t reqUserNumber, const std::wstring& applyCode,
                                              std::uint32_t groupNumber,
                                              result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t RefuseUserApplyGroup(std::uint32_t reqUserNumber, const std::wstring& applyCode,
                                              std::uint32_t groupNumber, bool foreverRefuse,
                                              const std::wstring& refuseContent,
                                              result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t InviteUserJoinGroup(std::uint32_t groupNumber, std::uint32_t reqUserNumber,
                                             const std::wstring& remark,
                                             result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t InviteUsersJoinGroup(std::uint32_t groupNumber,
                                              const std::list<std::uint32_t>& reqUserNumbers,
                                              const std::wstring& remark,
                                              result::ResultCallback<result::InviteGroupsResult> callback);
    static std::uint32_t AcceptGroupInviteUser(const std::wstring& invitationCode, std::uint32_t groupNumber,
                                               std::uint32_t reqUserNumber,
                                               result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t RefuseGroupInviteUser(const std::wstring& invitationCode,
                                               std::uint32_t reqUserNumber, std::uint32_t groupNumber,
                                               bool foreverRefuse, const std::wstring& refuseContent,
                                               result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t QuitGroup(std::uint32_t groupNumber,
                                   result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t RemoveMemberFromGroup(std::uint32_t groupNumber, std::uint32_t reqUserNumber,
                                               result::ResultCallback<result::BaseResult> callback);
};

}  // namespace parlo::service
