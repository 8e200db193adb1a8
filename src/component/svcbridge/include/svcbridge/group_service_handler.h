#pragma once

#include <cstdint>
#include <memory>

#include "parlo/service/result/base_result.h"
#include "parlo/service/result/group_results.h"

namespace qel::pub {

// The result handlers of the group facade, one per asynchronous operation, on the result-callback
// frame: each completes its request first (an id that was never filed is logged and posts
// nothing), then writes what the answer carries, or the value its own request asked for, into the
// tribe manager under the manager's lock and posts its events (docs/svcbridge.md has the table).
class GroupServiceHandler {
public:
    using BaseResult = parlo::service::result::BaseResult;
    using AddGroupResult = parlo::service::result::AddGroupResult;
    using ApplyGroupResult = parlo::service::result::ApplyGroupResult;
    using GetGroupInfoResult = parlo::service::result::GetGroupInfoResult;
    using GroupConversationPermissionResult = parlo::service::result::GroupConversationPermissionResult;
    using GroupInfosResult = parlo::service::result::GroupInfosResult;
    using GroupMemberResult = parlo::service::result::GroupMemberResult;
    using GroupMembersResult = parlo::service::result::GroupMembersResult;
    using GroupNoticeActionSetsResult = parlo::service::result::GroupNoticeActionSetsResult;
    using GroupTalkStatusResult = parlo::service::result::GroupTalkStatusResult;
    using InviteGroupsResult = parlo::service::result::InviteGroupsResult;
    using SearchGroupResult = parlo::service::result::SearchGroupResult;
    using UserGroupsResult = parlo::service::result::UserGroupsResult;

    // Groups themselves.
    static void OnAddGroup(std::uint32_t reqid, std::shared_ptr<AddGroupResult> result);
    // Success: the card is cached, 21249 (type 3), then the member list when asked for and not
    // cached complete. Failure: 24189 with the requested group number.
    static void OnGetGroupInfo(std::uint32_t reqid, std::shared_ptr<GetGroupInfoResult> result);
    static void OnGetGroupInfos(std::uint32_t reqid, std::shared_ptr<GroupInfosResult> result);
    static void OnQuitGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnDissolveGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnOpenGroupInvitation(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnCloseGroupInvitation(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnSetupReminder(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnCancelReminder(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnEditGroupName(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnEditGroupSynopsis(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnEditGroupBulletin(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnEditGroupIdentityVerification(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnEditGroupAvatar(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnUpgradeToInternalGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnEditGroupAttribute(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    // Success replaces the cached groups with the answer's cards (list state 1); a failure keeps
    // them (list state 2).
    static void OnGetUserGroups(std::uint32_t reqid, std::shared_ptr<UserGroupsResult> result);
    static void OnSetGroupAlias(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnSearchGroup(std::uint32_t reqid, std::shared_ptr<SearchGroupResult> result);

    // Members, invitations and applications. The accept and refuse answers post an
    // IGroupOpResult as lparam (and as the payload's first object) on success and on failure alike.
    static void OnApplyUserJoinGroup(std::uint32_t reqid, std::shared_ptr<ApplyGroupResult> result);
    static void OnAcceptUserApplyGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnRefuseUserApplyGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnInviteUserJoinGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnInviteUsersJoinGroup(std::uint32_t reqid, std::shared_ptr<InviteGroupsResult> result);
    static void OnAcceptGroupInviteUser(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnRefuseGroupInviteUser(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnRemoveMemberFromGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnSetupManager(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnCancelManager(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnGetGroupMembers(std::uint32_t reqid, std::shared_ptr<GroupMembersResult> result);
    static void OnGetGroupMember(std::uint32_t reqid, std::shared_ptr<GroupMemberResult> result);

    // Talk bans, black and white lists, notice settings.
    static void OnForbidTalkGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnForbidTalkGroupUser(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnSetForbidTalkGroup(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnAddBlacklist(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnRemoveBlacklist(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnAddWhitelist(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnRemoveWhitelist(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnGetUserTalkStatusGroup(std::uint32_t reqid, std::shared_ptr<GroupTalkStatusResult> result);
    static void OnGetGroupConversationPermission(std::uint32_t reqid,
                                                 std::shared_ptr<GroupConversationPermissionResult> result);
    // The notice-setting answers carry the group number as a text object in wparam; a failure
    // (also a success for an uncached group) its message as a second text object in lparam.
    static void OnUpdateJoinGroupNotificationStatus(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnUpdateLeaveGroupNotificationStatus(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnGetGroupNoticeSets(std::uint32_t reqid,
                                     std::shared_ptr<GroupNoticeActionSetsResult> result);
};

}  // namespace qel::pub
