// The group facade: group and member reads, creating and administering groups, joining,
// invitations and leaving, on the group service (and the notification service for the group's
// notice settings). What is stored after a change, and when, is the request classes' concern.

#include "parlo/service/group.h"

#include <vector>

#include "number_lists.h"
#include "parlo_clients/get_group_conversation_permission.h"
#include "parlo_clients/get_group_info.h"
#include "parlo_clients/get_group_members.h"
#include "parlo_clients/get_user_groups.h"
#include "parlo_clients/get_user_talk_status_group.h"
#include "parlo_clients/group_bans.h"
#include "parlo_clients/group_lifecycle.h"
#include "parlo_clients/group_lists.h"
#include "parlo_clients/group_membership.h"
#include "parlo_clients/group_settings.h"
#include "parlo_clients/notification.h"
#include "parlo_clients/search_group.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_services/service_center_mgr.h"

namespace parlo::service {

namespace {

using api::toInt32Array;
using common::Utils;
using manager::serviceCenterMgr;

}  // namespace

// Both assignments are memberwise and defined in this file, which makes them user-provided and
// Group not trivially copyable. A member added to the class is picked up by them without a change
// here.
Group& Group::operator=(const Group&) = default;
Group& Group::operator=(Group&&) = default;

// Group and member reads.

std::uint32_t Group::GetUserGroups(result::ResultCallback<result::UserGroupsResult> callback) {
    // Without numbers the request asks for the user's whole group list. GetGroupInfos below uses
    // the same request class with a list of numbers, so a change to that class touches both
    // methods, which differ in their callback's result type.
    return serviceCenterMgr.doService<group::GetUserGroups>(callback);
}

// An empty list would have the key of GetUserGroups, so the two could join and one caller would
// wait for a record that goes to the other's callback.
std::uint32_t Group::GetGroupInfos(const std::list<std::uint32_t>& groupNumbers,
                                   result::ResultCallback<result::GroupInfosResult> callback) {
    // This check has to stay ahead of doService. On an empty list the method returns 0 and the
    // callback is not called, so a caller must look at the returned number before waiting for an
    // answer.
    if (groupNumbers.empty()) {
        PARLO_LOG_AS(log::error, "parlo::service::Group::GetGroupInfos") << "groupNumbers is empty!!!";
        return 0;
    }
    // The numbers are copied in the caller's order and repeats stay: the list 5, 5, 8 asks with
    // three numbers.
    return serviceCenterMgr.doService<group::GetUserGroups>(
        callback, std::vector<std::uint32_t>(groupNumbers.begin(), groupNumbers.end()));
}

std::uint32_t Group::GetGroupInfo(std::uint32_t groupNumber,
                                  result::ResultCallback<result::GetGroupInfoResult> callback) {
    return serviceCenterMgr.doService<group::GetGroupInfo>(callback, groupNumber);
}

std::uint32_t Group::GetGroupMembers(std::uint32_t groupNumber, std::uint32_t limit,
                                     result::ResultCallback<result::GroupMembersResult> callback) {
    // The third argument is an unsigned limit, passed on as given, 0 included. GetGroupMember uses
    // the same request class, so the types and number of the arguments are what tell the two reads
    // apart.
    return serviceCenterMgr.doService<group::GetGroupMembers>(callback, groupNumber, limit);
}

std::uint32_t Group::GetGroupMember(std::uint32_t groupNumber, std::uint32_t reqUserNumber,
                                    result::ResultCallback<result::GroupMemberResult> callback) {
    // The bool does more than switch the notification off: it marks the call as the read of one
    // member. Without it the arguments would be a group number and an unsigned number, just like
    // the list read above, and user 42 would look like a limit of 42.
    constexpr bool isSyncNotify = false;
    return serviceCenterMgr.doService<group::GetGroupMembers>(callback, groupNumber, isSyncNotify,
                                                              reqUserNumber);
}

std::uint32_t Group::GetUserTalkStatusGroup(std::uint32_t groupNumber, std::uint32_t reqUserNumber,
                                            result::ResultCallback<result::GroupTalkStatusResult> callback) {
    // Group first, then user, as in the other reads of one member. Both are unsigned numbers, so
    // the compiler does not catch them exchanged.
    return serviceCenterMgr.doService<group::GetUserTalkStatusGroup>(callback, groupNumber, reqUserNumber);
}

std::uint32_t Group::GetGroupConversationPermission(
    std::uint32_t groupNumber, result::ResultCallback<result::GroupConversationPermissionResult> callback) {
    return serviceCenterMgr.doService<group::GetGroupConversationPermission>(callback, groupNumber);
}

std::uint32_t Group::GetGroupNoticeSets(
    std::uint32_t groupNumber, result::ResultCallback<result::GroupNoticeActionSetsResult> callback) {
    // The template argument is a request class although its name ends in Result; the record the
    // callback receives is GroupNoticeActionSetsResult. The request belongs to the notification
    // namespace, not to group.
    return serviceCenterMgr.doService<notification::GetGroupNoticeSetsResult>(callback, groupNumber);
}

std::uint32_t Group::SearchGroup(const std::wstring& searchKey,
                                 result::ResultCallback<result::SearchGroupResult> callback) {
    return serviceCenterMgr.doService<group::SearchGroup>(callback, Utils::toUTF8(searchKey));
}

std::shared_ptr<result::GroupInfoResultBlock> Group::GetGroupInfoBlock(std::uint32_t groupNumber) {
    // The caller gets the answer as the returned object, without a callback or a request number.
    // The group number goes in unsigned and uncast.
    return serviceCenterMgr.doServiceBlock<group::GetGroupInfo>(groupNumber);
}

std::shared_ptr<result::GroupMembersResultBlock> Group::GetGroupMembersBlock(std::uint32_t groupNumber,
                                                                             std::uint32_t limit) {
    // Wrapping the limit in its own type keeps this call apart from the read of one member below,
    // which passes two bare unsigned numbers. Unwrapped, a limit of 50 would have the same
    // argument types as a question about user 50.
    return serviceCenterMgr.doServiceBlock<group::GetGroupMembers>(groupNumber,
                                                                   group::GetGroupMembers::Limit{limit});
}

std::shared_ptr<result::GroupMemberResultBlock> Group::GetGroupMemberBlock(std::uint32_t groupNumber,
                                                                           std::uint32_t reqUserNumber) {
    // A bare second number means a user here, not a limit. No notify flag is needed to mark the
    // one-member read, as the Block list read wraps its limit.
    return serviceCenterMgr.doServiceBlock<group::GetGroupMembers>(groupNumber, reqUserNumber);
}

// Creating and administering groups.

std::uint32_t Group::AddGroup(const std::wstring& groupName, bool internal, std::uint32_t enterId,
                              bool openInvitation, const std::wstring& avatar,
                              const std::list<std::uint32_t>& userNumbers,
                              result::ResultCallback<result::AddGroupResult> callback) {
    // The enterprise number is passed whether or not internal is true; nothing here clears it for
    // an ordinary group. Numbers and bools convert to each other silently, so a caller who
    // exchanges internal and enterId still compiles: enterprise 12 would become true, and true
    // would become enterprise 1.
    return serviceCenterMgr.doService<group::AddGroup>(callback, Utils::toUTF8(groupName), internal, enterId,
                                                       openInvitation, Utils::toUTF8(avatar),
                                                       toInt32Array(userNumbers));
}

std::uint32_t Group::EditGroupName(std::uint32_t groupNumber, const std::wstring& groupName,
                                   result::ResultCallback<result::BaseResult> callback) {
    // Name, synopsis, bulletin and avatar each have a request of their own, so changing one does
    // not send the others along. This differs from EditDepartment, which sends its texts together.
    return serviceCenterMgr.doService<group::EditGroupName>(callback, groupNumber, Utils::toUTF8(groupName));
}

std::uint32_t Group::EditGroupSynopsis(std::uint32_t groupNumber, const std::wstring& synopsis,
                                       result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<group::EditGroupSynopsis>(callback, groupNumber,
                                                                Utils::toUTF8(synopsis));
}

std::uint32_t Group::EditGroupBulletin(std::uint32_t groupNumber, const std::wstring& bulletin,
                                       result::ResultCallback<result::BaseResult> callback) {
    // An empty bulletin is handed on as an empty text; this method does not treat it as "no
    // change".
    return serviceCenterMgr.doService<group::EditGroupBulletin>(callback, groupNumber,
                                                                Utils::toUTF8(bulletin));
}

std::uint32_t Group::EditGroupAvatar(std::uint32_t groupNumber, const std::wstring& avatar,
                                     result::ResultCallback<result::BaseResult> callback) {
    // The avatar is a text that goes through the UTF-8 conversion like the name, so the bytes of a
    // picture cannot be passed this way.
    return serviceCenterMgr.doService<group::EditGroupAvatar>(callback, groupNumber, Utils::toUTF8(avatar));
}

std::uint32_t Group::EditGroupAttribute(std::uint32_t groupNumber, types::GroupAttribute attribute,
                                        result::ResultCallback<result::BaseResult> callback) {
    // The enum value goes on as the caller gave it. No range check is made here, so a number cast
    // to GroupAttribute reaches the request unchanged.
    return serviceCenterMgr.doService<group::EditGroupAttribute>(callback, groupNumber, attribute);
}

std::uint32_t Group::EditGroupIdentityVerification(std::uint32_t groupNumber,
                                                   types::GroupIdentityVerification identityVerification,
                                                   result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<group::EditGroupIdentityVerification>(callback, groupNumber,
                                                                            identityVerification);
}

std::uint32_t Group::UpgradeToInternalGroup(std::uint32_t groupNumber, std::uint32_t enterId,
                                            result::ResultCallback<result::BaseResult> callback) {
    // Group first, enterprise second, both unsigned: exchanged numbers compile and would name a
    // different group. The group number leads in the other administering calls too, AddGroup
    // apart, as its group has no number yet.
    return serviceCenterMgr.doService<group::UpgradeToInternalGroup>(callback, groupNumber, enterId);
}

std::uint32_t Group::DissolveGroup(std::uint32_t groupNumber,
                                   result::ResultCallback<result::BaseResult> callback) {
    // Nothing here asks for confirmation or checks the caller's role, so a user interface has to
    // ask before it calls. To take just the caller out of a group, use QuitGroup.
    return serviceCenterMgr.doService<group::DissolveGroup>(callback, groupNumber);
}

std::uint32_t Group::SetupManager(std::uint32_t groupNumber, std::uint32_t reqUserNumber,
                                  result::ResultCallback<result::BaseResult> callback) {
    // CancelManager takes the same pair in the same order, so an appointment is withdrawn with the
    // arguments that made it.
    return serviceCenterMgr.doService<group::SetupManager>(callback, groupNumber, reqUserNumber);
}

std::uint32_t Group::CancelManager(std::uint32_t groupNumber, std::uint32_t reqUserNumber,
                                   result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<group::CancelManager>(callback, groupNumber, reqUserNumber);
}

std::uint32_t Group::ForbidTalkGroup(std::uint32_t groupNumber, std::uint32_t duration,
                                     result::ResultCallback<result::BaseResult> callback) {
    // The duration is passed on as a bare number, with no conversion and no limit applied here, so
    // the caller must already use the unit the request expects. This call addresses the group as a
    // whole; ForbidTalkGroupUser adds a user number.
    return serviceCenterMgr.doService<group::ForbidTalkGroup>(callback, groupNumber, duration);
}

std::uint32_t Group::ForbidTalkGroupUser(std::uint32_t groupNumber, std::uint32_t reqUserNumber,
                                         std::uint32_t duration,
                                         result::ResultCallback<result::BaseResult> callback) {
    // Three unsigned numbers stand side by side and the compiler cannot tell them apart: group
    // 300, user 7 and duration 60 must be given as (300, 7, 60).
    return serviceCenterMgr.doService<group::ForbidTalkGroupUser>(callback, groupNumber, reqUserNumber,
                                                                  duration);
}

std::uint32_t Group::SetForbidTalkGroup(std::uint32_t groupNumber, std::uint16_t forbidTalk,
                                        result::ResultCallback<result::BaseResult> callback) {
    // The setting is a 16-bit value, unlike the 32-bit duration of ForbidTalkGroup. A caller's
    // larger number is cut to its low 16 bits on the way in: 65536 arrives as 0 and 65537 as 1.
    return serviceCenterMgr.doService<group::SetForbidTalkGroup>(callback, groupNumber, forbidTalk);
}

std::uint32_t Group::AddBlacklist(std::uint32_t groupNumber,
                                  const std::list<std::uint32_t>& reqUserNumberList, std::uint32_t duration,
                                  result::ResultCallback<result::BaseResult> callback) {
    // One duration applies to the whole list. Users who need different durations take separate
    // calls.
    return serviceCenterMgr.doService<group::AddBlacklist>(callback, groupNumber,
                                                           toInt32Array(reqUserNumberList), duration);
}

std::uint32_t Group::RemoveBlacklist(std::uint32_t groupNumber,
                                     const std::list<std::uint32_t>& reqUserNumberList,
                                     result::ResultCallback<result::BaseResult> callback) {
    // Removal carries no duration, just the group and the users. The whole list is one request
    // with one returned number, and an empty list is not turned away here.
    return serviceCenterMgr.doService<group::RemoveBlacklist>(callback, groupNumber,
                                                              toInt32Array(reqUserNumberList));
}

std::uint32_t Group::AddWhitelist(std::uint32_t groupNumber,
                                  const std::list<std::uint32_t>& reqUserNumberList,
                                  result::ResultCallback<result::BaseResult> callback) {
    // Unlike the blacklist, this list takes no duration, so a caller has no way to ask for a
    // limited stay; RemoveWhitelist is the call that takes users off again.
    return serviceCenterMgr.doService<group::AddWhitelist>(callback, groupNumber,
                                                           toInt32Array(reqUserNumberList));
}

std::uint32_t Group::RemoveWhitelist(std::uint32_t groupNumber,
                                     const std::list<std::uint32_t>& reqUserNumberList,
                                     result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<group::RemoveWhitelist>(callback, groupNumber,
                                                              toInt32Array(reqUserNumberList));
}

std::uint32_t Group::OpenGroupInvitation(std::uint32_t groupNumber,
                                         result::ResultCallback<result::BaseResult> callback) {
    // Opening and closing are two request classes and not one call with a flag. AddGroup does take
    // a flag, openInvitation, for the setting a new group starts with.
    return serviceCenterMgr.doService<group::OpenGroupInvitation>(callback, groupNumber);
}

std::uint32_t Group::CloseGroupInvitation(std::uint32_t groupNumber,
                                          result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<group::CloseGroupInvitation>(callback, groupNumber);
}

std::uint32_t Group::SetupReminder(std::uint32_t groupNumber,
                                   result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<group::SetupReminder>(callback, groupNumber);
}

std::uint32_t Group::CancelReminder(std::uint32_t groupNumber,
                                    result::ResultCallback<result::BaseResult> callback) {
    // The group number is the sole argument, as in SetupReminder, so the choice of method alone
    // decides between on and off.
    return serviceCenterMgr.doService<group::CancelReminder>(callback, groupNumber);
}

std::uint32_t Group::UpdateJoinGroupNotificationStatus(std::uint32_t groupNumber,
                                                       types::GroupNotifyState groupNotifyState,
                                                       result::ResultCallback<result::BaseResult> callback) {
    // This goes through the notification requests, as does its counterpart for leaving. The two
    // methods have identical signatures, so calling one for the other compiles and changes the
    // wrong setting; GetGroupNoticeSets reads the group's notice settings back.
    return serviceCenterMgr.doService<notification::UpdateJoinGroupNotificationStatus>(callback, groupNumber,
                                                                                       groupNotifyState);
}

std::uint32_t Group::UpdateLeaveGroupNotificationStatus(std::uint32_t groupNumber,
                                                        types::GroupNotifyState groupNotifyState,
                                                        result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<notification::UpdateLeaveGroupNotificationStatus>(callback, groupNumber,
                                                                                        groupNotifyState);
}

std::uint32_t Group::SetGroupAlias(std::uint32_t groupNumber, const std::wstring& groupAlias,
                                   result::ResultCallback<result::BaseResult> callback) {
    // No user number is passed, so the call cannot name another member whose alias should change.
    return serviceCenterMgr.doService<group::SetGroupAlias>(callback, groupNumber, Utils::toUTF8(groupAlias));
}

// Joining, invitations and leaving.

std::uint32_t Group::ApplyUserJoinGroup(std::uint32_t groupNumber, const std::wstring& applicationContent,
                                        result::ResultCallback<result::ApplyGroupResult> callback) {
    // The callback takes an ApplyGroupResult, not the BaseResult of the calls that answer an
    // application, so one callback cannot serve both.
    return serviceCenterMgr.doService<group::ApplyUserJoinGroup>(callback, groupNumber,
                                                                 Utils::toUTF8(applicationContent));
}

std::uint32_t Group::AcceptUserApplyGroup(std::uint32_t reqUserNumber, const std::wstring& applyCode,
                                          std::uint32_t groupNumber,
                                          result::ResultCallback<result::BaseResult> callback) {
    // The order here is user, code, group, while AcceptGroupInviteUser takes code, group, user.
    // The code between the two numbers does not stop them from being exchanged: for user 7 and
    // group 300 the call is (7, code, 300).
    return serviceCenterMgr.doService<group::AcceptUserApplyGroup>(callback, reqUserNumber,
                                                                   Utils::toUTF8(applyCode), groupNumber);
}

std::uint32_t Group::RefuseUserApplyGroup(std::uint32_t reqUserNumber, const std::wstring& applyCode,
                                          std::uint32_t groupNumber, bool foreverRefuse,
                                          const std::wstring& refuseContent,
                                          result::ResultCallback<result::BaseResult> callback) {
    // The first three arguments are those of AcceptUserApplyGroup in the same order, followed by
    // the flag and the text. The flag is passed on whatever the text holds, so a lasting refusal
    // needs no reason given.
    return serviceCenterMgr.doService<group::RefuseUserApplyGroup>(
        callback, reqUserNumber, Utils::toUTF8(applyCode), groupNumber, foreverRefuse,
        Utils::toUTF8(refuseContent));
}

std::uint32_t Group::InviteUserJoinGroup(std::uint32_t groupNumber, std::uint32_t reqUserNumber,
                                         const std::wstring& remark,
                                         result::ResultCallback<result::BaseResult> callback) {
    // This is the form for one user, and its callback gets a BaseResult. The form for several
    // users below is a different request class with a result type of its own.
    return serviceCenterMgr.doService<group::InviteUserJoinGroup>(callback, groupNumber, reqUserNumber,
                                                                  Utils::toUTF8(remark));
}

std::uint32_t Group::InviteUsersJoinGroup(std::uint32_t groupNumber,
                                          const std::list<std::uint32_t>& reqUserNumbers,
                                          const std::wstring& remark,
                                          result::ResultCallback<result::InviteGroupsResult> callback) {
    // The users share one remark and one request. A list with a single user still goes through
    // this request and answers with InviteGroupsResult, so it is not the same call as
    // InviteUserJoinGroup.
    return serviceCenterMgr.doService<group::InviteUsersJoinGroup>(
        callback, groupNumber, toInt32Array(reqUserNumbers), Utils::toUTF8(remark));
}

std::uint32_t Group::AcceptGroupInviteUser(const std::wstring& invitationCode, std::uint32_t groupNumber,
                                           std::uint32_t reqUserNumber,
                                           result::ResultCallback<result::BaseResult> callback) {
    // The group comes before the user both in this signature and in the request, so the arguments
    // go straight through.
    return serviceCenterMgr.doService<group::AcceptGroupInviteUser>(callback, Utils::toUTF8(invitationCode),
                                                                    groupNumber, reqUserNumber);
}

// The user number comes before the group number here, unlike the request's order.
std::uint32_t Group::RefuseGroupInviteUser(const std::wstring& invitationCode, std::uint32_t reqUserNumber,
                                           std::uint32_t groupNumber, bool foreverRefuse,
                                           const std::wstring& refuseContent,
                                           result::ResultCallback<result::BaseResult> callback) {
    // The two numbers change places on this line: a call with (code, 7, 300) for user 7 and group
    // 300 reaches the request as code, 300, 7. AcceptGroupInviteUser takes them as (code, 300, 7)
    // from the start, so arguments copied from one call to the other compile but name the wrong
    // user and group.
    return serviceCenterMgr.doService<group::RefuseGroupInviteUser>(callback, Utils::toUTF8(invitationCode),
                                                                    groupNumber, reqUserNumber, foreverRefuse,
                                                                    Utils::toUTF8(refuseContent));
}

std::uint32_t Group::QuitGroup(std::uint32_t groupNumber,
                               result::ResultCallback<result::BaseResult> callback) {
    // With no user number among the arguments, this call cannot take out somebody else; that is
    // RemoveMemberFromGroup.
    return serviceCenterMgr.doService<group::QuitGroup>(callback, groupNumber);
}

std::uint32_t Group::RemoveMemberFromGroup(std::uint32_t groupNumber, std::uint32_t reqUserNumber,
                                           result::ResultCallback<result::BaseResult> callback) {
    // Removes one user per call, as there is no list form of the argument. The group comes first;
    // exchanged numbers would compile and point at another group and another user.
    return serviceCenterMgr.doService<group::RemoveMemberFromGroup>(callback, groupNumber, reqUserNumber);
}

}  // namespace parlo::service
